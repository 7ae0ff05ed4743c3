// "Search for lost partitions" in the recovery program's wizard, in English and German: a disk whose
// table names a partition that no longer starts where the volume in it does gives that volume as a new
// drive of the list, chosen, named after the disk and where it starts.
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include <filesystem>
#include <fstream>

#include "gui_test_support.h"
#include "language_choice.h"
#include "retrievo_program.h"
#include "support/run_command.h"
#include "support/test_images.h"

namespace {

namespace fs = std::filesystem;

// Sector size sfdisk and the second dd count in; every table start and size below is in these
// units.
constexpr std::int64_t kSector = 512;
// 1 << 20 = 1048576 bytes, so kMiB / kSector is 2048 sectors, the usual first partition start.
constexpr std::int64_t kMiB = 1 << 20;

// A FAT16 partition the table names, and an exFAT volume one MiB into a second partition that the table
// says starts there: the search finds it, the table does not.
QString MakeDisk(const std::string& name, std::int64_t& exfatStart) {
  // If either fixture is missing, the function returns an empty QString, and the caller's QVERIFY
  // on the path fails.
  const auto fat = testsupport::FixtureImage("fat16-basic");
  const auto exfat = testsupport::FixtureImage("exfat-fuse");
  if (!fat || !exfat) return {};
  // Integer division rounds each image down to whole sectors, so any trailing partial sector is
  // not counted.
  const std::int64_t fatSectors = static_cast<std::int64_t>(fs::file_size(*fat)) / kSector;
  const std::int64_t exfatSectors = static_cast<std::int64_t>(fs::file_size(*exfat)) / kSector;
  // The second partition starts 2 MiB (4096 sectors) plus the FAT's length past sector 0. That is
  // the FAT's own start at 2048, its length, then a 1 MiB gap. For example, a FAT image of 32768
  // sectors gives second = 4096 + 32768 = 36864.
  const std::int64_t second = 2 * kMiB / kSector + fatSectors;
  // The exFAT volume starts one MiB past where the table says the second partition starts. With
  // the example, (36864 + 2048) * 512 = 19922944 bytes. The caller receives it through the
  // reference.
  exfatStart = (second + kMiB / kSector) * kSector;
  const fs::path disk = testsupport::ScratchDir(name) / (name + ".img");
  // Opening with ofstream and closing at once creates or empties the file, so resize_file starts
  // from zero length on every run.
  std::ofstream(disk, std::ios::binary).close();
  // resize_file extends the file, so the unwritten space reads as zeros. The disk ends one MiB
  // after the exFAT image's last sector.
  fs::resize_file(disk, static_cast<std::uintmax_t>(exfatStart + (exfatSectors + kMiB / kSector) * kSector));
  // The sfdisk script has a dos label, a type 6 partition at sector 2048 sized to the FAT image,
  // and a type 83 partition at `second` with no size. sfdisk then runs the second partition to the
  // end of the disk.
  const std::string table = "label: dos\nstart=" + std::to_string(kMiB / kSector) +
                            ", size=" + std::to_string(fatSectors) + ", type=6\nstart=" + std::to_string(second) +
                            ", type=83\n";
  // The table is written first, then both images. conv=notrunc keeps dd from cutting the file back
  // to the image's end, and sparse skips writing zero blocks. With bs=1M, seek=1 puts the FAT at 1
  // MiB; the exFAT goes at exfatStart / 512 in 512-byte units. The && chain makes the shell exit
  // non-zero if any step fails.
  const auto made = testsupport::RunCommand(
      {"sh", "-c",
       "printf '" + table + "' | sfdisk -q '" + disk.string() + "' && dd if='" + fat->string() + "' of='" +
           disk.string() + "' bs=1M seek=1 conv=notrunc,sparse status=none && dd if='" + exfat->string() + "' of='" +
           disk.string() + "' bs=512 seek=" + std::to_string(exfatStart / kSector) +
           " conv=notrunc,sparse status=none"});
  // The path is returned only when the whole shell chain exited with 0. Otherwise an empty string
  // fails the test's QVERIFY.
  return made.exitCode == 0 ? QString::fromStdString(disk.string()) : QString();
}

}  // namespace

class LostPartitionsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void searchFindsTheVolumeTheTableMisplaces();
  void searchFindsTheVolumeTheTableMisplaces_data();
  void cleanupTestCase();
};

void LostPartitionsTest::initTestCase() {
  // Both checks skip every row of the test function instead of failing it.
  if (!RetrievoProgram::IsAdministrator()) QSKIP("the program refuses to start without root; run the tests as root");
  if (!testsupport::HaveTool("sfdisk")) QSKIP("needs sfdisk (fdisk) to make the disk");
}

void LostPartitionsTest::searchFindsTheVolumeTheTableMisplaces_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("found");
  QTest::addColumn<QString>("lostAt");
  // Each row gives the language code, the button caption, the start of the result note, and a
  // drive name pattern. The pattern's %1 takes the exFAT offset formatted with that language's
  // digit grouping.
  QTest::newRow("english") << QStringLiteral("EN") << QStringLiteral("Search for lost partitions")
                           << QStringLiteral("Lost partitions found: 1.")
                           << QStringLiteral(", lost volume at %1 bytes (");
  QTest::newRow("german") << QStringLiteral("DE") << QStringLiteral("Nach verlorenen Partitionen suchen")
                          << QStringLiteral("Verlorene Partitionen gefunden: 1.")
                          << QStringLiteral(", verlorenes Laufwerk bei Byte %1 (");
}

void LostPartitionsTest::searchFindsTheVolumeTheTableMisplaces() {
  QFETCH(QString, language);
  QFETCH(QString, button);
  QFETCH(QString, found);
  QFETCH(QString, lostAt);
  std::int64_t exfatStart = 0;
  // The name includes the language, so the EN and DE rows each build their own scratch folder and
  // image.
  const QString disk = MakeDisk("gui-lost-" + language.toStdString(), exfatStart);
  QVERIFY(!disk.isEmpty());
  // The language is stored before the program object is built. cleanupTestCase sets it back to EN
  // for later test programs.
  SetLanguageCode(QCoreApplication::applicationFilePath(), language);
  RetrievoProgram program(guitest::LibraryPath());
  // Start returning kRunEventLoop is the expected outcome; the QTRY_ waits below spin the event
  // loop the program needs.
  QCOMPARE(program.Start({QStringLiteral("retrievo"), QStringLiteral("--image"), disk}),
           RetrievoProgram::kRunEventLoop);
  Tfmnewscan* wizard = program.Wizard();
  QTRY_VERIFY(wizard->isVisible());
  // Before the search, the selection must be the image itself, matched by its source path.
  const _DriveDescription* drive = wizard->DriveList()->SelectedDrive();
  QVERIFY(drive != nullptr);
  QCOMPARE(DRIVE_DESCRIPTION_TEXT(*drive, sourcePath), disk.toStdU16String());
  auto* search = wizard->findChild<QPushButton*>(QStringLiteral("btn_searchlost"));
  QVERIFY(search != nullptr);
  QCOMPARE(search->text(), button);
  QVERIFY(search->isEnabled());
  // A click stands in for the user. The search's outcome is only checked once lbl_lostpartitions
  // becomes visible.
  QTest::mouseClick(search, Qt::LeftButton);
  auto* note = wizard->findChild<QLabel*>(QStringLiteral("lbl_lostpartitions"));
  QTRY_VERIFY(note->isVisible());
  QVERIFY2(note->text().startsWith(found), qPrintable(note->text()));
  // The selected drive is read again, since a successful search moves the selection to the volume
  // it found.
  drive = wizard->DriveList()->SelectedDrive();
  QVERIFY(drive != nullptr);
  // Unary plus yields partitionOffset as a plain value for QCOMPARE. It must equal exfatStart, the
  // byte offset dd wrote the exFAT image to, not the table's start one MiB earlier.
  QCOMPARE(+drive->partitionOffset, exfatStart);
  QCOMPARE(DriveFileSystemName(*drive), QStringLiteral("exFAT"));
  // Named in the interface language, the offset grouped as the system writes numbers, or as German does.
  const QLocale numbers = language == QLatin1String("DE") ? QLocale(QLocale::German) : QLocale::system();
  // The text of column 0 of the current list item is the drive's displayed name.
  const QString name = wizard->DriveList()->currentItem()->text(0);
  // With an offset of 19922944, the DE row expects the name to contain ", verlorenes Laufwerk bei
  // Byte 19.922.944 (". The EN row's digits follow the system locale.
  QVERIFY2(name.contains(lostAt.arg(numbers.toString(exfatStart))), qPrintable(name));
  // The screenshot name carries a -de suffix only for the German row, so the two rows do not
  // overwrite each other's picture.
  guitest::SaveScreenshot(wizard, language == QStringLiteral("DE") ? QStringLiteral("wizard-lost-partitions-de")
                                                                   : QStringLiteral("wizard-lost-partitions"));
  wizard->close();
}

void LostPartitionsTest::cleanupTestCase() {
  // EN is restored for the application file path, so a German row does not leave later runs
  // starting in German.
  SetLanguageCode(QCoreApplication::applicationFilePath(), QStringLiteral("EN"));
}

RETRIEVO_GUI_TEST_MAIN(LostPartitionsTest, "lost_partitions")
#include "lost_partitions_test.moc"
