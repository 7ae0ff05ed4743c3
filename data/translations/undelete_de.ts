<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>DeletedFilesModel</name>
    <message>
        <source>Bad</source>
        <translation>Schlecht</translation>
    </message>
    <message>
        <source>Fair</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>Good</source>
        <translation>Gut</translation>
    </message>
    <message>
        <source>Perfect</source>
        <translation>Perfekt</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>k. A.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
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
        <source>Delete Date</source>
        <translation>Löschdatum</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualität</translation>
    </message>
</context>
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
    <name>TfmNewScan</name>
    <message>
        <source>New Scan</source>
        <translation>Neuer Scan</translation>
    </message>
    <message>
        <source>Which drive do you want to scan?</source>
        <translation>Welches Laufwerk möchten Sie durchsuchen?</translation>
    </message>
    <message>
        <source>Choose the drive which should be scanned. The filesystem will be scanned for deleted files.</source>
        <translation>Wählen Sie das Laufwerk, das durchsucht werden soll. Das Dateisystem wird nach gelöschten Dateien durchsucht.</translation>
    </message>
    <message>
        <source>Available Drives:</source>
        <translation>Verfügbare Laufwerke:</translation>
    </message>
    <message>
        <source>Next &gt;</source>
        <translation>Weiter &gt;</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Scanning Drive</source>
        <translation>Laufwerk wird durchsucht</translation>
    </message>
    <message>
        <source>The drive is beeing scanned. This make take a few seconds depening on how much files are available at this drive.</source>
        <translation>Das Laufwerk wird durchsucht. Dies kann je nach Anzahl der Dateien auf dem Laufwerk einige Sekunden dauern.</translation>
    </message>
    <message>
        <source>Scanning...</source>
        <translation>Scan läuft...</translation>
    </message>
    <message>
        <source>A DeepScan searches each sector for FAT directory signatures and NTFS file records, and the free space for files by their content (listed in &quot;Carved Files&quot;). Use this option if a normal scan doesn&apos;t find the deleted file, or after a quick format.</source>
        <translation>Ein DeepScan durchsucht jeden Sektor nach FAT-Verzeichnissignaturen und NTFS-Dateidatensätzen und den freien Speicher nach Dateien anhand ihres Inhalts (aufgeführt unter „Nach Inhalt gefunden“). Verwenden Sie diese Option, wenn ein normaler Scan die gelöschte Datei nicht findet, oder nach einer Schnellformatierung.</translation>
    </message>
</context>
<context>
    <name>TfmUndeleteMain</name>
    <message>
        <source>The destination folder is located on the same drive where the deleted files should be restored from. This may result in overwriting the deleted files during the recover process.</source>
        <translation>Der Zielordner liegt auf demselben Laufwerk, von dem die gelöschten Dateien wiederhergestellt werden sollen. Dabei können die gelöschten Dateien während der Wiederherstellung überschrieben werden.</translation>
    </message>
    <message>
        <source>Would you like to continue?</source>
        <translation>Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>Undelete</source>
        <translation>Undelete</translation>
    </message>
    <message>
        <source>Recover your Files</source>
        <translation>Stellen Sie Ihre Dateien wieder her</translation>
    </message>
    <message>
        <source>Search for deleted Files</source>
        <translation>Nach gelöschten Dateien suchen</translation>
    </message>
    <message>
        <source>Folder:</source>
        <translation>Ordner:</translation>
    </message>
    <message>
        <source>Searchmask: (e.g. *.jpg)</source>
        <translation>Suchmaske: (z.B. *.jpg)</translation>
    </message>
    <message>
        <source>Search by date</source>
        <translation>Nach Datum suchen</translation>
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
        <source>to</source>
        <translation>bis</translation>
    </message>
    <message>
        <source>Search by size</source>
        <translation>Nach Größe suchen</translation>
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
        <source>Recover selected Files</source>
        <translation>Ausgewählte Dateien wiederherstellen</translation>
    </message>
    <message>
        <source>Select Directory</source>
        <translation>Verzeichnis auswählen</translation>
    </message>
    <message>
        <source>%1 deleted files found</source>
        <translation>%1 gelöschte Dateien gefunden</translation>
    </message>
    <message>
        <source>Please choose the destination directory.</source>
        <translation>Bitte wählen Sie das Zielverzeichnis.</translation>
    </message>
    <message>
        <source>Files have been recovered.</source>
        <translation>Die Dateien wurden wiederhergestellt.</translation>
    </message>
    <message>
        <source>%1 of %2 files could not be recovered.</source>
        <translation>%1 von %2 Dateien konnten nicht wiederhergestellt werden.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>The recovery was stopped: %1 of %2 files have been recovered.</source>
        <translation>Die Wiederherstellung wurde abgebrochen: %1 von %2 Dateien wurden wiederhergestellt.</translation>
    </message>
    <message>
        <source>This directory isn&apos;t valid. Please choose a valid directory</source>
        <translation>Dieses Verzeichnis ist ungültig. Bitte wählen Sie ein gültiges Verzeichnis</translation>
    </message>
    <message>
        <source>The size range runs backwards: &quot;from&quot; is larger than &quot;to&quot;.</source>
        <translation>Der Größenbereich ist verkehrt herum: „von“ ist größer als „bis“.</translation>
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
    <name>UndeleteProgram</name>
    <message>
        <source>Retrievo</source>
        <translation>Retrievo</translation>
    </message>
    <message>
        <source>This application requires Administrator Privileges!</source>
        <translation>Dieses Programm benötigt Administratorrechte!</translation>
    </message>
    <message>
        <source>Undelete is already running: the parameters were handed to the running program.</source>
        <translation>Undelete läuft bereits: die Parameter wurden an das laufende Programm übergeben.</translation>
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
