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
        <translation>Erstelldatum</translation>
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
