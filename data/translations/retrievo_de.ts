<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>SizeText</name>
    <message>
        <source>%1 GB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Byte</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TFileListModel</name>
    <message>
        <source>Unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not deleted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modified</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quality</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TFolderTreeModel</name>
    <message>
        <source>All deleted Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recycle Bin</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TLanguageFlags</name>
    <message>
        <source>Switch to English</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch to German</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TRetrievoProgram</name>
    <message>
        <source>This application requires Administrator Privileges!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file-system library could not be loaded:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The disk image %1 cannot be scanned:
%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TVelintoHeader</name>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TZRDriveListView</name>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Free</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filesystem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Detecting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, mounted on %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfmMain</name>
    <message>
        <source>Filename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modified</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quality</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Health</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Velinto Retrievo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide empty folders</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show deleted files only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recover</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Groups</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Columns</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Icons</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recover...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expand</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search Results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All deleted Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Object, %2 deleted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Objects, %2 deleted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please restart Retrievo to change language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Velinto Retrievo&lt;/b&gt; %1&lt;br&gt;Finds deleted files on NTFS and FAT volumes and disk images and rates how well they can be recovered. Nothing is ever written to a scanned volume.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Tfmnewscan</name>
    <message>
        <source>New Scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a drive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the drive which should be scanned for deleted files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Which drive do you want to scan?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the drive which should be scanned. The filesystem will be analyzed and searched for deleted files.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Activate FAT DeepScan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A DeepScan scans each sector for FAT directory signatures. Use this option if a normal scan doesn´t find the deleted file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Start Scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scanning...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The drive is scanned for deleted files. This may take a while.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Analyzing Drive...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please wait until filesystem information are scanned. This process may take a while depending on the amount of files on your drive or size of the disk.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This filesystem is not supported!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please choose a drive.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Found signatures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown files and folders</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 % completed...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
