<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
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
