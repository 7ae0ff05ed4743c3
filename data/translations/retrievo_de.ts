<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>EngineText</name>
    <message>
        <source>volume</source>
        <translation>Laufwerk</translation>
    </message>
    <message>
        <source>boot sector</source>
        <translation>Bootsektor</translation>
    </message>
    <message>
        <source>FAT</source>
        <translation>FAT</translation>
    </message>
    <message>
        <source>FAT directory cluster %1</source>
        <translation>FAT-Verzeichniscluster %1</translation>
    </message>
    <message>
        <source>FAT directory entry in cluster %1</source>
        <translation>FAT-Verzeichniseintrag in Cluster %1</translation>
    </message>
    <message>
        <source>FAT cluster chain from cluster %1</source>
        <translation>FAT-Clusterkette ab Cluster %1</translation>
    </message>
    <message>
        <source>MFT</source>
        <translation>MFT</translation>
    </message>
    <message>
        <source>MFT record %1</source>
        <translation>MFT-Eintrag %1</translation>
    </message>
    <message>
        <source>attribute of MFT record %1</source>
        <translation>Attribut des MFT-Eintrags %1</translation>
    </message>
    <message>
        <source>data runs of MFT record %1</source>
        <translation>Datenläufe des MFT-Eintrags %1</translation>
    </message>
    <message>
        <source>index entry of MFT record %1</source>
        <translation>Indexeintrag des MFT-Eintrags %1</translation>
    </message>
    <message>
        <source>volume bitmap</source>
        <translation>Cluster-Bitmap des Laufwerks</translation>
    </message>
    <message>
        <source>directory entry set in cluster %1</source>
        <translation>Verzeichniseintragsgruppe in Cluster %1</translation>
    </message>
    <message>
        <source>FAT boot sector</source>
        <translation>FAT-Bootsektor</translation>
    </message>
    <message>
        <source>FAT root folder</source>
        <translation>FAT-Stammordner</translation>
    </message>
    <message>
        <source>NTFS boot sector</source>
        <translation>NTFS-Bootsektor</translation>
    </message>
    <message>
        <source>MFT record %1 ($MFT)</source>
        <translation>MFT-Eintrag %1 ($MFT)</translation>
    </message>
    <message>
        <source>MFT record %1 (root folder)</source>
        <translation>MFT-Eintrag %1 (Stammordner)</translation>
    </message>
    <message>
        <source>MFT records outside the MFT</source>
        <translation>MFT-Einträge außerhalb der MFT</translation>
    </message>
    <message>
        <source>exFAT boot sector</source>
        <translation>exFAT-Bootsektor</translation>
    </message>
    <message>
        <source>exFAT boot region</source>
        <translation>exFAT-Bootbereich</translation>
    </message>
    <message>
        <source>exFAT FAT</source>
        <translation>exFAT-FAT</translation>
    </message>
    <message>
        <source>exFAT root folder</source>
        <translation>exFAT-Stammordner</translation>
    </message>
    <message>
        <source>exFAT directory</source>
        <translation>exFAT-Verzeichnis</translation>
    </message>
    <message>
        <source>exFAT up-case table</source>
        <translation>exFAT-Großbuchstabentabelle</translation>
    </message>
    <message>
        <source>exFAT allocation bitmap</source>
        <translation>exFAT-Belegungsbitmap</translation>
    </message>
    <message>
        <source>image bytes %1-%2</source>
        <translation>Abbild-Bytes %1–%2</translation>
    </message>
    <message>
        <source>no usable FAT geometry</source>
        <translation>keine brauchbare FAT-Geometrie</translation>
    </message>
    <message>
        <source>the volume claims %1 sectors but only %2 can be read</source>
        <translation>das Laufwerk gibt %1 Sektoren an, aber nur %2 sind lesbar</translation>
    </message>
    <message>
        <source>the volume claims %1 bytes but only %2 can be read</source>
        <translation>das Laufwerk gibt %1 Byte an, aber nur %2 sind lesbar</translation>
    </message>
    <message>
        <source>starts at sector %1, beyond the %2 sectors of the volume</source>
        <translation>beginnt bei Sektor %1, hinter den %2 Sektoren des Laufwerks</translation>
    </message>
    <message>
        <source>its first cluster lies outside the data area</source>
        <translation>sein erster Cluster liegt außerhalb des Datenbereichs</translation>
    </message>
    <message>
        <source>its first cluster %1 is marked free in the FAT</source>
        <translation>sein erster Cluster %1 ist in der FAT als frei markiert</translation>
    </message>
    <message>
        <source>holds no entries although the FAT has %1 clusters in use: the folder is probably damaged</source>
        <translation>enthält keine Einträge, obwohl in der FAT %1 Cluster belegt sind: der Ordner ist wahrscheinlich beschädigt</translation>
    </message>
    <message>
        <source>the first FAT cannot be read whole</source>
        <translation>die erste FAT kann nicht vollständig gelesen werden</translation>
    </message>
    <message>
        <source>the FAT cannot be read whole</source>
        <translation>die FAT kann nicht vollständig gelesen werden</translation>
    </message>
    <message>
        <source>the chain loops back after %1 of its %2 clusters (at cluster %3)</source>
        <translation>die Kette läuft nach %1 ihrer %2 Cluster im Kreis (bei Cluster %3)</translation>
    </message>
    <message>
        <source>the chain leads into a free cluster after %1 of its %2 clusters (at cluster %3)</source>
        <translation>die Kette führt nach %1 ihrer %2 Cluster in einen freien Cluster (bei Cluster %3)</translation>
    </message>
    <message>
        <source>the chain leads to a bad or out-of-range cluster after %1 of its %2 clusters (at cluster %3)</source>
        <translation>die Kette führt nach %1 ihrer %2 Cluster zu einem defekten oder ungültigen Cluster (bei Cluster %3)</translation>
    </message>
    <message>
        <source>the chain ends after %1 of its %2 clusters (at cluster %3)</source>
        <translation>die Kette endet nach %1 ihrer %2 Cluster (bei Cluster %3)</translation>
    </message>
    <message>
        <source>the chain leads past the end of the FAT after %1 of its %2 clusters (at cluster %3)</source>
        <translation>die Kette führt nach %1 ihrer %2 Cluster über das Ende der FAT hinaus (bei Cluster %3)</translation>
    </message>
    <message>
        <source>the first cluster %1 lies outside the data area</source>
        <translation>der erste Cluster %1 liegt außerhalb des Datenbereichs</translation>
    </message>
    <message>
        <source>it is read up to there</source>
        <translation>bis dorthin wird sie gelesen</translation>
    </message>
    <message>
        <source>its size of %1 bytes exceeds the data area</source>
        <translation>ihre Größe von %1 Byte übersteigt den Datenbereich</translation>
    </message>
    <message>
        <source>listed with quality 0</source>
        <translation>mit Qualität 0 aufgeführt</translation>
    </message>
    <message>
        <source>folders nested more than %1 deep: %2 is listed but not walked</source>
        <translation>Ordner mehr als %1 Ebenen tief verschachtelt: %2 wird aufgeführt, aber nicht durchsucht</translation>
    </message>
    <message>
        <source>%1 sectors of %2 cannot be read (they read as zeros)</source>
        <translation>%1 Sektoren von %2 können nicht gelesen werden (sie werden als Nullen gelesen)</translation>
    </message>
    <message>
        <source>the chain of folder %1 leads from cluster %2 to %3</source>
        <translation>die Kette des Ordners %1 führt von Cluster %2 nach %3</translation>
    </message>
    <message>
        <source>its walk ends there</source>
        <translation>dort endet seine Durchsuchung</translation>
    </message>
    <message>
        <source>free clusters from here on cannot be read while searching for lost folders</source>
        <translation>freie Cluster ab hier können bei der Suche nach verlorenen Ordnern nicht gelesen werden</translation>
    </message>
    <message>
        <source>the main boot region fails its checksum and no backup region checks</source>
        <translation>die Prüfsumme des Haupt-Bootbereichs stimmt nicht, und kein Sicherungsbereich ist gültig</translation>
    </message>
    <message>
        <source>its directory entry names no place in the cluster heap</source>
        <translation>sein Verzeichniseintrag nennt keinen Ort im Clusterbereich</translation>
    </message>
    <message>
        <source>cannot be read whole</source>
        <translation>kann nicht vollständig gelesen werden</translation>
    </message>
    <message>
        <source>its size of %1 bytes is out of range</source>
        <translation>ihre Größe von %1 Byte liegt außerhalb des gültigen Bereichs</translation>
    </message>
    <message>
        <source>fails its checksum</source>
        <translation>die Prüfsumme stimmt nicht</translation>
    </message>
    <message>
        <source>names compare by what it holds</source>
        <translation>Namen werden nach ihrem Inhalt verglichen</translation>
    </message>
    <message>
        <source>names no allocation bitmap</source>
        <translation>nennt keine Belegungsbitmap</translation>
    </message>
    <message>
        <source>every cluster counts as in use</source>
        <translation>jeder Cluster gilt als belegt</translation>
    </message>
    <message>
        <source>the folder&apos;s chain does not end after cluster %1 (FAT value %2)</source>
        <translation>die Kette des Ordners endet nicht nach Cluster %1 (FAT-Wert %2)</translation>
    </message>
    <message>
        <source>clusters from %1 cannot be read</source>
        <translation>Cluster ab %1 können nicht gelesen werden</translation>
    </message>
    <message>
        <source>a File entry without its secondary entries</source>
        <translation>ein Dateieintrag ohne seine Folgeeinträge</translation>
    </message>
    <message>
        <source>its data length of %1 bytes exceeds the cluster heap</source>
        <translation>seine Datenlänge von %1 Byte übersteigt den Clusterbereich</translation>
    </message>
    <message>
        <source>the set fails its checksum</source>
        <translation>die Prüfsumme der Gruppe stimmt nicht</translation>
    </message>
    <message>
        <source>boot sector damaged, its backup at sector %1 was used</source>
        <translation>Bootsektor beschädigt, seine Sicherung bei Sektor %1 wurde verwendet</translation>
    </message>
    <message>
        <source>more damage was met</source>
        <translation>weitere Schäden wurden gefunden</translation>
    </message>
    <message>
        <source>only the first notes are kept</source>
        <translation>nur die ersten Hinweise werden behalten</translation>
    </message>
    <message>
        <source>unreadable, or its geometry is impossible</source>
        <translation>unlesbar, oder seine Geometrie ist unmöglich</translation>
    </message>
    <message>
        <source>cannot be read at cluster %1</source>
        <translation>kann bei Cluster %1 nicht gelesen werden</translation>
    </message>
    <message>
        <source>no FILE record at the MFT&apos;s start</source>
        <translation>kein FILE-Eintrag am Anfang der MFT</translation>
    </message>
    <message>
        <source>has no usable $DATA run list: the MFT cannot be located</source>
        <translation>hat keine brauchbare $DATA-Laufliste: die MFT kann nicht gefunden werden</translation>
    </message>
    <message>
        <source>its copy in $MFTMirr was used</source>
        <translation>seine Kopie in $MFTMirr wurde verwendet</translation>
    </message>
    <message>
        <source>it ends after %1 of its %2 bytes (cut short): what lies past the end cannot be read</source>
        <translation>es endet nach %1 seiner %2 Byte (abgeschnitten): was hinter dem Ende liegt, kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>bytes %1 to %2 cannot be read from the volume</source>
        <translation>Byte %1 bis %2 können nicht vom Laufwerk gelesen werden</translation>
    </message>
    <message>
        <source>none of its %1 slots holds a readable record</source>
        <translation>keiner ihrer %1 Plätze enthält einen lesbaren Eintrag</translation>
    </message>
    <message>
        <source>missing or damaged: entries appear under lost folders</source>
        <translation>fehlt oder ist beschädigt: Einträge erscheinen unter verlorenen Ordnern</translation>
    </message>
    <message>
        <source>passes its update-sequence check</source>
        <translation>besteht seine Update-Sequence-Prüfung</translation>
    </message>
    <message>
        <source>its update-sequence array lies where no record keeps it</source>
        <translation>sein Update-Sequence-Array liegt, wo kein Eintrag es hat</translation>
    </message>
    <message>
        <source>its update-sequence count does not cover the record: its sectors cannot be checked</source>
        <translation>seine Update-Sequence-Anzahl deckt den Eintrag nicht ab: seine Sektoren können nicht geprüft werden</translation>
    </message>
    <message>
        <source>fails its update-sequence check (a torn or damaged sector)</source>
        <translation>besteht seine Update-Sequence-Prüfung nicht (ein unvollständig geschriebener oder beschädigter Sektor)</translation>
    </message>
    <message>
        <source>extension of record %1, which is missing: its attributes go to a lost entry</source>
        <translation>Erweiterung des fehlenden Eintrags %1: seine Attribute kommen zu einem verlorenen Eintrag</translation>
    </message>
    <message>
        <source>stream longer than its data runs</source>
        <translation>Datenstrom länger als seine Datenläufe</translation>
    </message>
    <message>
        <source>cut to %1 bytes</source>
        <translation>auf %1 Byte gekürzt</translation>
    </message>
    <message>
        <source>a file name gives the record itself as its folder</source>
        <translation>ein Dateiname nennt den Eintrag selbst als seinen Ordner</translation>
    </message>
    <message>
        <source>that name is left out of the tree</source>
        <translation>dieser Name wird im Baum weggelassen</translation>
    </message>
    <message>
        <source>its folder links lead round a loop of %1 records (%2)</source>
        <translation>seine Ordnerverweise laufen im Kreis über %1 Einträge (%2)</translation>
    </message>
    <message>
        <source>it is listed under the unknown files and folders</source>
        <translation>er wird unter den unbekannten Dateien und Ordnern aufgeführt</translation>
    </message>
    <message>
        <source>an extension record adds to a stream without an attribute list naming it</source>
        <translation>ein Erweiterungseintrag ergänzt einen Datenstrom, ohne dass eine Attributliste ihn nennt</translation>
    </message>
    <message>
        <source>the extent is left out</source>
        <translation>der Abschnitt wird weggelassen</translation>
    </message>
    <message>
        <source>can no longer be read: a stream it held at the scan cannot be opened</source>
        <translation>kann nicht mehr gelesen werden: ein Datenstrom, den er beim Scan enthielt, lässt sich nicht öffnen</translation>
    </message>
    <message>
        <source>changed since the scan: a stream it held then cannot be opened</source>
        <translation>seit dem Scan verändert: ein Datenstrom, den er damals enthielt, lässt sich nicht öffnen</translation>
    </message>
    <message>
        <source>$Bitmap cannot be read: deleted streams are rated as overwritten</source>
        <translation>$Bitmap kann nicht gelesen werden: gelöschte Datenströme gelten als überschrieben</translation>
    </message>
    <message>
        <source>bytes %1 to %2 cannot be read: the deep scan skips them</source>
        <translation>Byte %1 bis %2 können nicht gelesen werden: der DeepScan überspringt sie</translation>
    </message>
    <message>
        <source>%1 found by the deep scan fail their update-sequence check (torn or damaged) and are left out</source>
        <translation>%1 vom DeepScan gefundene bestehen ihre Update-Sequence-Prüfung nicht (unvollständig oder beschädigt) und werden weggelassen</translation>
    </message>
    <message>
        <source>damaged file name attribute left out</source>
        <translation>beschädigtes Dateinamen-Attribut weggelassen</translation>
    </message>
    <message>
        <source>damaged attribute at offset %1 (%2)</source>
        <translation>beschädigtes Attribut bei Offset %1 (%2)</translation>
    </message>
    <message>
        <source>the rest of the record is left out</source>
        <translation>der Rest des Eintrags wird weggelassen</translation>
    </message>
    <message>
        <source>stream size %1 exceeds its clusters or the volume</source>
        <translation>Datenstromgröße %1 übersteigt seine Cluster oder das Laufwerk</translation>
    </message>
    <message>
        <source>cut to %1</source>
        <translation>auf %1 gekürzt</translation>
    </message>
    <message>
        <source>compressed stream with compression unit %1</source>
        <translation>komprimierter Datenstrom mit Kompressionseinheit %1</translation>
    </message>
    <message>
        <source>compressed stream on clusters of %1 bytes, where NTFS never compresses</source>
        <translation>komprimierter Datenstrom auf Clustern von %1 Byte, wo NTFS nie komprimiert</translation>
    </message>
    <message>
        <source>its data cannot be read</source>
        <translation>seine Daten können nicht gelesen werden</translation>
    </message>
    <message>
        <source>damaged data run list at VCN %1</source>
        <translation>beschädigte Laufliste bei VCN %1</translation>
    </message>
    <message>
        <source>damaged compressed data (LZNT1) in compression unit %1</source>
        <translation>beschädigte komprimierte Daten (LZNT1) in Kompressionseinheit %1</translation>
    </message>
    <message>
        <source>cannot create the destination folder %1: %2</source>
        <translation>der Zielordner %1 kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>cannot create folder %1: %2</source>
        <translation>der Ordner %1 kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>cannot open folder %1: %2</source>
        <translation>der Ordner %1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>cannot create %1: %2</source>
        <translation>%1 kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>cannot find a free name for %1</source>
        <translation>für %1 ist kein freier Name zu finden</translation>
    </message>
    <message>
        <source>it runs past its record</source>
        <translation>es reicht über seinen Eintrag hinaus</translation>
    </message>
    <message>
        <source>its name lies outside it</source>
        <translation>sein Name liegt außerhalb davon</translation>
    </message>
    <message>
        <source>its value or run list lies outside it</source>
        <translation>sein Wert oder seine Laufliste liegt außerhalb davon</translation>
    </message>
</context>
<context>
    <name>FileListModel</name>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation>Gelöscht</translation>
    </message>
    <message>
        <source>Not deleted</source>
        <translation>Nicht gelöscht</translation>
    </message>
    <message>
        <source>Filename</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Geändert</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualität</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
</context>
<context>
    <name>FolderTreeModel</name>
    <message>
        <source>All deleted Files</source>
        <translation>Alle gelöschten Dateien</translation>
    </message>
    <message>
        <source>Recycle Bin</source>
        <translation>Papierkorb</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>No web browser is set up to open the help page:
%1</source>
        <translation>Es ist kein Webbrowser eingerichtet, der die Hilfeseite öffnen kann:
%1</translation>
    </message>
</context>
<context>
    <name>LanguageFlagBar</name>
    <message>
        <source>Switch to English</source>
        <translation>Auf Englisch umschalten</translation>
    </message>
    <message>
        <source>Switch to German</source>
        <translation>Auf Deutsch umschalten</translation>
    </message>
</context>
<context>
    <name>PartialSave</name>
    <message>
        <source>%1 of %2 written</source>
        <translation>%1 von %2 geschrieben</translation>
    </message>
    <message>
        <source>removed</source>
        <translation>entfernt</translation>
    </message>
    <message>
        <source>kept as %1</source>
        <translation>behalten als %1</translation>
    </message>
    <message>
        <source>%1: %2; %3, %4</source>
        <translation>%1: %2; %3, %4</translation>
    </message>
</context>
<context>
    <name>ProgramStart</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>The file-system library could not be loaded:
%1</source>
        <translation>Die Dateisystem-Bibliothek konnte nicht geladen werden:
%1</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>The disk image %1 cannot be scanned:
%2</source>
        <translation>Die Abbilddatei %1 kann nicht durchsucht werden:
%2</translation>
    </message>
</context>
<context>
    <name>RetrievoProgram</name>
    <message>
        <source>This application requires Administrator Privileges!</source>
        <translation>Dieses Programm benötigt Administratorrechte!</translation>
    </message>
    <message>
        <source>Retrievo is already running: the parameters were handed to the running program.</source>
        <translation>Retrievo läuft bereits: die Parameter wurden an das laufende Programm übergeben.</translation>
    </message>
</context>
<context>
    <name>SaveReason</name>
    <message>
        <source>No space left on device</source>
        <translation>Kein freier Speicherplatz mehr auf dem Laufwerk</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>Speicherkontingent überschritten</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>Datei zu groß</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>Vorgang nicht erlaubt</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>Das Dateisystem ist schreibgeschützt</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>Ein-/Ausgabefehler</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>Datei oder Ordner nicht vorhanden</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>Dateiname zu lang</translation>
    </message>
    <message>
        <source>the recovery was stopped</source>
        <translation>die Wiederherstellung wurde abgebrochen</translation>
    </message>
    <message>
        <source>the rest could not be read from the volume</source>
        <translation>der Rest konnte nicht vom Laufwerk gelesen werden</translation>
    </message>
</context>
<context>
    <name>ScanRate</name>
    <message>
        <source>about %1 left</source>
        <translation>noch etwa %1</translation>
    </message>
    <message>
        <source>%1 MB/s</source>
        <translation>%1 MB/s</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 min %2 s</source>
        <translation>%1 min %2 s</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 h %2 min</translation>
    </message>
</context>
<context>
    <name>ScanWizard</name>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>This filesystem is not supported!</source>
        <translation>Dieses Dateisystem wird nicht unterstützt!</translation>
    </message>
    <message>
        <source>Please choose a drive.</source>
        <translation>Bitte wählen Sie ein Laufwerk.</translation>
    </message>
    <message>
        <source>... and %1 more</source>
        <translation>... und %1 weitere</translation>
    </message>
    <message>
        <source>The drive is damaged. The files and folders that could still be read are shown; some may be missing or incomplete.</source>
        <translation>Das Laufwerk ist beschädigt. Die Dateien und Ordner, die noch gelesen werden konnten, werden angezeigt; einige können fehlen oder unvollständig sein.</translation>
    </message>
    <message>
        <source>%1 % completed...</source>
        <translation>%1 % abgeschlossen...</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Open disk image…</source>
        <translation>Datenträgerabbild öffnen…</translation>
    </message>
    <message>
        <source>Open disk image</source>
        <translation>Datenträgerabbild öffnen</translation>
    </message>
    <message>
        <source>Disk images (*.img *.dd *.raw *.bin *.001 *.aa *.E01 *.e01 *.vhd *.vhdx *.vmdk *.qcow2 *.qcow)</source>
        <translation>Datenträgerabbilder (*.img *.dd *.raw *.bin *.001 *.aa *.E01 *.e01 *.vhd *.vhdx *.vmdk *.qcow2 *.qcow)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>The disk image cannot be opened:
%1</source>
        <translation>Das Datenträgerabbild kann nicht geöffnet werden:
%1</translation>
    </message>
    <message>
        <source>Activate DeepScan (FAT and NTFS)</source>
        <translation>DeepScan aktivieren (FAT und NTFS)</translation>
    </message>
    <message>
        <source>A DeepScan searches each sector for FAT directory signatures and NTFS file records. Use this option if a normal scan doesn&apos;t find the deleted file, or after a quick format.</source>
        <translation>Ein DeepScan durchsucht jeden Sektor nach FAT-Verzeichnissignaturen und NTFS-Dateidatensätzen. Verwenden Sie diese Option, wenn ein normaler Scan die gelöschte Datei nicht findet, oder nach einer Schnellformatierung.</translation>
    </message>
    <message>
        <source>Part 1 of 2, the file system: %1 % completed...</source>
        <translation>Teil 1 von 2, das Dateisystem: %1 % abgeschlossen...</translation>
    </message>
    <message>
        <source>Carved Files</source>
        <translation>Nach Inhalt gefunden</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Sonstige</translation>
    </message>
    <message>
        <source>Part 2 of 2, the search by content: %1 % completed...</source>
        <translation>Teil 2 von 2, die Suche nach Inhalt: %1 % abgeschlossen...</translation>
    </message>
    <message>
        <source>Search by content: %1 % completed...</source>
        <translation>Suche nach Inhalt: %1 % abgeschlossen...</translation>
    </message>
    <message>
        <source>Files found: %1</source>
        <translation>Gefundene Dateien: %1</translation>
    </message>
</context>
<context>
    <name>SizeText</name>
    <message>
        <source>%1 GB</source>
        <translation>%1 GB</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 KB</translation>
    </message>
    <message>
        <source>%1 byte</source>
        <translation>%1 Byte</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 Byte</translation>
    </message>
</context>
<context>
    <name>THexEditor</name>
    <message>
        <source>Bytes %1 to %2 of the file could not be read.</source>
        <translation>Die Bytes %1 bis %2 der Datei konnten nicht gelesen werden.</translation>
    </message>
    <message>
        <source>There is nothing to copy.</source>
        <translation>Es gibt nichts zu kopieren.</translation>
    </message>
    <message>
        <source>The selection is too large for the clipboard (%1 bytes). Save it to a file instead.</source>
        <translation>Die Auswahl ist zu groß für die Zwischenablage (%1 Bytes). Speichern Sie sie stattdessen in einer Datei.</translation>
    </message>
    <message>
        <source>There is nothing to save.</source>
        <translation>Es gibt nichts zu speichern.</translation>
    </message>
    <message>
        <source>The file %1 could not be written: %2</source>
        <translation>Die Datei %1 konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Copy as Text</source>
        <translation>Als Text kopieren</translation>
    </message>
    <message>
        <source>Copy as Hex Digits</source>
        <translation>Als Hexadezimalziffern kopieren</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
</context>
<context>
    <name>TZRDriveListView</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Frei</translation>
    </message>
    <message>
        <source>Filesystem</source>
        <translation>Dateisystem</translation>
    </message>
    <message>
        <source>Detecting...</source>
        <translation>Suche Laufwerke...</translation>
    </message>
    <message>
        <source>%1, mounted on %2</source>
        <translation>%1, eingehängt unter %2</translation>
    </message>
    <message>
        <source>At byte %1 of the disk, %2 bytes long</source>
        <translation>Ab Byte %1 der Festplatte, %2 Byte lang</translation>
    </message>
    <message>
        <source>%1, lost volume at %2 bytes</source>
        <translation>%1, verlorenes Laufwerk bei Byte %2</translation>
    </message>
</context>
<context>
    <name>TfmMain</name>
    <message>
        <source>Filename</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Geändert</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualität</translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation>Gelöscht</translation>
    </message>
    <message>
        <source>Velinto Retrievo</source>
        <translation>Velinto Retrievo</translation>
    </message>
    <message>
        <source>Hide empty folders</source>
        <translation>Leere Ordner ausblenden</translation>
    </message>
    <message>
        <source>Show deleted files only</source>
        <translation>Nur gelöschte Dateien anzeigen</translation>
    </message>
    <message>
        <source>New Search</source>
        <translation>Neue Suche</translation>
    </message>
    <message>
        <source>Recover</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>New Scan</source>
        <translation>Neuer Scan</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Navigation</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>Gruppen</translation>
    </message>
    <message>
        <source>Columns</source>
        <translation>Spalten</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>List</source>
        <translation>Liste</translation>
    </message>
    <message>
        <source>Icons</source>
        <translation>Symbole</translation>
    </message>
    <message>
        <source>Recover...</source>
        <translation>Wiederherstellen...</translation>
    </message>
    <message>
        <source>Search...</source>
        <translation>Suchen...</translation>
    </message>
    <message>
        <source>Expand</source>
        <translation>Aufklappen</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>Zuklappen</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>Aktionen</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>Search Results</source>
        <translation>Suchergebnisse</translation>
    </message>
    <message>
        <source>All deleted Files</source>
        <translation>Alle gelöschten Dateien</translation>
    </message>
    <message>
        <source>%1 Object, %2 deleted</source>
        <translation>%1 Objekt, %2 gelöscht</translation>
    </message>
    <message>
        <source>%1 Objects, %2 deleted</source>
        <translation>%1 Objekte, %2 gelöscht</translation>
    </message>
    <message>
        <source>Please restart Retrievo to change language</source>
        <translation>Bitte starten Sie Retrievo neu, um die Sprache zu wechseln</translation>
    </message>
    <message>
        <source>&lt;b&gt;Velinto Retrievo&lt;/b&gt; %1&lt;br&gt;Finds deleted files on NTFS and FAT volumes and disk images and rates how well they can be recovered. Nothing is ever written to a scanned volume.</source>
        <translation>&lt;b&gt;Velinto Retrievo&lt;/b&gt; %1&lt;br&gt;Findet gelöschte Dateien auf NTFS- und FAT-Laufwerken und Abbilddateien und schätzt, wie gut sie sich wiederherstellen lassen. Auf ein durchsuchtes Laufwerk wird niemals geschrieben.</translation>
    </message>
    <message>
        <source>%1 Objects found</source>
        <translation>%1 Objekte gefunden</translation>
    </message>
    <message>
        <source>Searching...</source>
        <translation>Suche läuft...</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Choose Destination Folder</source>
        <translation>Zielordner wählen</translation>
    </message>
    <message>
        <source>A recovery is running. Stop it and close?</source>
        <translation>Eine Wiederherstellung läuft. Abbrechen und schließen?</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>The file in the recycle bin cannot be read.</source>
        <translation>Die Datei im Papierkorb kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The name cannot be used for a file.</source>
        <translation>Der Name kann nicht als Dateiname verwendet werden.</translation>
    </message>
    <message>
        <source>The recovery was stopped.</source>
        <translation>Die Wiederherstellung wurde abgebrochen.</translation>
    </message>
    <message>
        <source>%1 file had been recovered completely.</source>
        <translation>%1 Datei wurde vollständig wiederhergestellt.</translation>
    </message>
    <message>
        <source>%1 files had been recovered completely.</source>
        <translation>%1 Dateien wurden vollständig wiederhergestellt.</translation>
    </message>
    <message>
        <source>Selected files have been recovered.</source>
        <translation>Die ausgewählten Dateien wurden wiederhergestellt.</translation>
    </message>
    <message>
        <source>%1 file written.</source>
        <translation>%1 Datei geschrieben.</translation>
    </message>
    <message>
        <source>%1 files written.</source>
        <translation>%1 Dateien geschrieben.</translation>
    </message>
    <message>
        <source>%1 file could not be recovered:</source>
        <translation>%1 Datei konnte nicht wiederhergestellt werden:</translation>
    </message>
    <message>
        <source>%1 files could not be recovered:</source>
        <translation>%1 Dateien konnten nicht wiederhergestellt werden:</translation>
    </message>
    <message>
        <source>... and %1 more.</source>
        <translation>... und %1 weitere.</translation>
    </message>
    <message>
        <source>Keep partially recovered files</source>
        <translation>Teilweise wiederhergestellte Dateien behalten</translation>
    </message>
    <message>
        <source>No drive has been scanned yet.</source>
        <translation>Es wurde noch kein Laufwerk durchsucht.</translation>
    </message>
    <message>
        <source>%1 incomplete file was removed.</source>
        <translation>%1 unvollständige Datei wurde entfernt.</translation>
    </message>
    <message>
        <source>%1 incomplete files were removed.</source>
        <translation>%1 unvollständige Dateien wurden entfernt.</translation>
    </message>
    <message>
        <source>%1 incomplete file was kept with the ending .partial.</source>
        <translation>%1 unvollständige Datei wurde mit der Endung .partial behalten.</translation>
    </message>
    <message>
        <source>%1 incomplete files were kept with the ending .partial.</source>
        <translation>%1 unvollständige Dateien wurden mit der Endung .partial behalten.</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>The disk image was added as drive %1:. Scan it with &quot;New Scan&quot; once the recovery has ended.</source>
        <translation>Das Disk-Image wurde als Laufwerk %1: hinzugefügt. Scannen Sie es mit „Neuer Scan“, sobald die Wiederherstellung beendet ist.</translation>
    </message>
    <message>
        <source>%1 Object</source>
        <translation>%1 Objekt</translation>
    </message>
    <message>
        <source>%1 Objects</source>
        <translation>%1 Objekte</translation>
    </message>
    <message>
        <source>%1 Object found</source>
        <translation>%1 Objekt gefunden</translation>
    </message>
    <message>
        <source>The destination folder is located on the same drive as the file you would like to recover. This may overwrite parts of the deleted file during the recovery process.<byte value="xd"/><byte value="xd"/>You should choose a folder on another drive.<byte value="xd"/><byte value="xd"/>
Would you like to continue?</source>
        <translation>Der Zielordner liegt auf demselben Laufwerk wie die Datei, die Sie wiederherstellen möchten. Dabei können Teile der gelöschten Datei während der Wiederherstellung überschrieben werden.<byte value="xd"/><byte value="xd"/>Sie sollten einen Ordner auf einem anderen Laufwerk wählen.<byte value="xd"/><byte value="xd"/>
Möchten Sie trotzdem fortfahren?</translation>
    </message>
</context>
<context>
    <name>Tfmnewscan</name>
    <message>
        <source>New Scan</source>
        <translation>Neuer Scan</translation>
    </message>
    <message>
        <source>Choose a drive</source>
        <translation>Laufwerk wählen</translation>
    </message>
    <message>
        <source>Choose the drive which should be scanned for deleted files</source>
        <translation>Wählen Sie das Laufwerk, das nach gelöschten Dateien durchsucht werden soll</translation>
    </message>
    <message>
        <source>Which drive do you want to scan?</source>
        <translation>Welches Laufwerk möchten Sie durchsuchen?</translation>
    </message>
    <message>
        <source>Choose the drive which should be scanned. The filesystem will be analyzed and searched for deleted files.</source>
        <translation>Wählen Sie das Laufwerk, das durchsucht werden soll. Das Dateisystem wird analysiert und nach gelöschten Dateien durchsucht.</translation>
    </message>
    <message>
        <source>&amp;Start Scan</source>
        <translation>Scan &amp;starten</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Scanning...</source>
        <translation>Scan läuft...</translation>
    </message>
    <message>
        <source>The drive is scanned for deleted files. This may take a while.</source>
        <translation>Das Laufwerk wird nach gelöschten Dateien durchsucht. Das kann eine Weile dauern.</translation>
    </message>
    <message>
        <source>Analyzing Drive...</source>
        <translation>Laufwerk wird analysiert...</translation>
    </message>
    <message>
        <source>Please wait until filesystem information are scanned. This process may take a while depending on the amount of files on your drive or size of the disk.</source>
        <translation>Bitte warten Sie, bis die Dateisysteminformationen gelesen sind. Das kann je nach Anzahl der Dateien auf Ihrem Laufwerk oder Größe des Datenträgers eine Weile dauern.</translation>
    </message>
    <message>
        <source>Found signatures</source>
        <translation>Gefundene Signaturen</translation>
    </message>
    <message>
        <source>Unknown files and folders</source>
        <translation>Unbekannte Dateien und Ordner</translation>
    </message>
    <message>
        <source>Search for lost partitions</source>
        <translation>Nach verlorenen Partitionen suchen</translation>
    </message>
    <message>
        <source>Reads the whole disk of the chosen drive for volumes its partition table does not name (a deleted or damaged table)</source>
        <translation>Liest die ganze Festplatte des gewählten Laufwerks nach Volumes, die ihre Partitionstabelle nicht nennt (eine gelöschte oder beschädigte Tabelle)</translation>
    </message>
    <message>
        <source>Lost partitions found: %1. They are listed above, named after the disk and where they start on it.</source>
        <translation>Verlorene Partitionen gefunden: %1. Sie stehen oben in der Liste, benannt nach der Festplatte und ihrem Anfang darauf.</translation>
    </message>
    <message>
        <source>No lost partitions were found on this disk.</source>
        <translation>Auf dieser Festplatte wurden keine verlorenen Partitionen gefunden.</translation>
    </message>
    <message>
        <source>Also search free space for files by their content (slower)</source>
        <translation>Auch den freien Speicher nach Dateien anhand ihres Inhalts durchsuchen (langsamer)</translation>
    </message>
    <message>
        <source>Finds files whose folder entries are gone (after a format, for example) by what their content starts with. Such files have no names.</source>
        <translation>Findet Dateien, deren Ordnereinträge verloren sind (zum Beispiel nach einer Formatierung), am Anfang ihres Inhalts. Solche Dateien haben keine Namen.</translation>
    </message>
    <message>
        <source>No known file system was found on this drive. Its files are searched for by their content in every sector.</source>
        <translation>Auf diesem Laufwerk wurde kein bekanntes Dateisystem gefunden. Seine Dateien werden in jedem Sektor anhand ihres Inhalts gesucht.</translation>
    </message>
</context>
<context>
    <name>TformAdvancedSearch</name>
    <message>
        <source>New Search</source>
        <translation>Neue Suche</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Durchsuchen...</translation>
    </message>
    <message>
        <source>Add Filetypes...</source>
        <translation>Dateitypen hinzufügen...</translation>
    </message>
    <message>
        <source>Search in subfolders</source>
        <translation>In Unterordnern suchen</translation>
    </message>
    <message>
        <source>Search in Folder:</source>
        <translation>In Ordner suchen:</translation>
    </message>
    <message>
        <source>Mask:</source>
        <translation>Maske:</translation>
    </message>
    <message>
        <source>Deleted Files / Quality</source>
        <translation>Gelöschte Dateien / Qualität</translation>
    </message>
    <message>
        <source>Search all Files</source>
        <translation>Alle Dateien suchen</translation>
    </message>
    <message>
        <source>Search deleted Files only</source>
        <translation>Nur gelöschte Dateien suchen</translation>
    </message>
    <message>
        <source>Search not deleted Files only</source>
        <translation>Nur nicht gelöschte Dateien suchen</translation>
    </message>
    <message>
        <source>Min. Quality:</source>
        <translation>Min. Qualität:</translation>
    </message>
    <message>
        <source>Attributes</source>
        <translation>Attribute</translation>
    </message>
    <message>
        <source>Read-only</source>
        <translation>Schreibgeschützt</translation>
    </message>
    <message>
        <source>System</source>
        <translation>System</translation>
    </message>
    <message>
        <source>Compressed</source>
        <translation>Komprimiert</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>Verzeichnis</translation>
    </message>
    <message>
        <source>Hidden</source>
        <translation>Versteckt</translation>
    </message>
    <message>
        <source>Archive</source>
        <translation>Archiv</translation>
    </message>
    <message>
        <source>Encrypted</source>
        <translation>Verschlüsselt</translation>
    </message>
    <message>
        <source>Sparse</source>
        <translation>Sparse</translation>
    </message>
    <message>
        <source>Date and Size</source>
        <translation>Datum und Größe</translation>
    </message>
    <message>
        <source>Creation Date</source>
        <translation>Erstellungsdatum</translation>
    </message>
    <message>
        <source>Modified Date</source>
        <translation>Änderungsdatum</translation>
    </message>
    <message>
        <source>Last Access Date</source>
        <translation>Letzter Zugriff</translation>
    </message>
    <message>
        <source>Size (Byte)</source>
        <translation>Größe (Byte)</translation>
    </message>
    <message>
        <source>Size (KB)</source>
        <translation>Größe (KB)</translation>
    </message>
    <message>
        <source>Size (MB)</source>
        <translation>Größe (MB)</translation>
    </message>
    <message>
        <source>Size (GB)</source>
        <translation>Größe (GB)</translation>
    </message>
    <message>
        <source>Size (TB)</source>
        <translation>Größe (TB)</translation>
    </message>
    <message>
        <source>from</source>
        <translation>von</translation>
    </message>
    <message>
        <source>to</source>
        <translation>bis</translation>
    </message>
    <message>
        <source>This mask is invalid.</source>
        <translation>Diese Maske ist ungültig.</translation>
    </message>
    <message>
        <source>This size is too large.</source>
        <translation>Diese Größe ist zu groß.</translation>
    </message>
    <message>
        <source>Sizes go up to the size of the volume (%1).</source>
        <translation>Größen reichen bis zur Größe des Laufwerks (%1).</translation>
    </message>
    <message>
        <source>The size range runs backwards: &quot;from&quot; is larger than &quot;to&quot;.</source>
        <translation>Der Größenbereich ist verkehrt herum: „von“ ist größer als „bis“.</translation>
    </message>
</context>
<context>
    <name>TformRecycleOptions</name>
    <message>
        <source>Recovery Settings</source>
        <translation>Wiederherstellungsoptionen</translation>
    </message>
    <message>
        <source>The selected folder contains non-deleted files, too:</source>
        <translation>Der gewählte Ordner enthält auch nicht gelöschte Dateien:</translation>
    </message>
    <message>
        <source>Please choose an action:</source>
        <translation>Bitte wählen Sie eine Aktion:</translation>
    </message>
    <message>
        <source>Recover all Files</source>
        <translation>Alle Dateien wiederherstellen</translation>
    </message>
    <message>
        <source>Recover deleted Files only</source>
        <translation>Nur gelöschte Dateien wiederherstellen</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>Tformfolders</name>
    <message>
        <source>Choose Folder</source>
        <translation>Ordner wählen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>Tformpreview</name>
    <message>
        <source>To generate a preview for the selected file, a temporary file must be created.<byte value="xd"/>
<byte value="xd"/>
Do you want to enable previewing?</source>
        <translation>Um eine Vorschau der ausgewählten Datei zu erzeugen, muss eine temporäre Datei angelegt werden.<byte value="xd"/>
<byte value="xd"/>
Möchten Sie die Vorschau aktivieren?</translation>
    </message>
    <message>
        <source>Enable Preview</source>
        <translation>Vorschau aktivieren</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save selected file</source>
        <translation>Ausgewählte Datei speichern</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Copy selection to clipboard</source>
        <translation>Auswahl in die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Select Preview Mode</source>
        <translation>Vorschaumodus wählen</translation>
    </message>
    <message>
        <source>(Automatic)</source>
        <translation>(Automatisch)</translation>
    </message>
    <message>
        <source>Hex</source>
        <translation>Hex</translation>
    </message>
    <message>
        <source>OLE Dokument (Office etc.)</source>
        <translation>OLE Dokument (Office etc.)</translation>
    </message>
    <message>
        <source>PDF File</source>
        <translation>PDF-Datei</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Multimedia File</source>
        <translation>Multimedia-Datei</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
</context>
<context>
    <name>TfrmExtensionForm</name>
    <message>
        <source>Filter by Filetype</source>
        <translation>Nach Dateityp filtern</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Extension</source>
        <translation>Erweiterung</translation>
    </message>
</context>
<context>
    <name>TfrmRecoverStatus</name>
    <message>
        <source>Recovering...</source>
        <translation>Wiederherstellung läuft...</translation>
    </message>
    <message>
        <source>Please wait until the recover process has been finished.</source>
        <translation>Bitte warten Sie, bis die Wiederherstellung abgeschlossen ist.</translation>
    </message>
    <message>
        <source>File:</source>
        <translation>Datei:</translation>
    </message>
    <message>
        <source>Folder:</source>
        <translation>Ordner:</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Größe:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>VelintoHeader</name>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimieren</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Maximieren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
</context>
<context>
    <name>VolumePath</name>
    <message>
        <source>Unknown Files and Folders</source>
        <translation>Unbekannte Dateien und Ordner</translation>
    </message>
    <message>
        <source>Unknown Folder (%1)</source>
        <translation>Unbekannter Ordner (%1)</translation>
    </message>
</context>
</TS>
