/*
 * Defines the `carve` command: its accepted options, its help text, and RunCarve as the handler.
 * RunCarve builds a CarveRequest from the parsed arguments and hands it to RunSave. The carving
 * options themselves are added through AddCarveOptions, so they stay the same as the ones `ls
 * --carve` takes.
 */
#include "commands.h"
#include "file_types.h"

namespace cli {
namespace {

// The request is a local, so it lives only for the length of the RunSave call that receives its
// address.
int RunCarve(const Arguments& args) {
  const CarveRequest request = CarveRequestOf(args);
  return RunSave(args, &request);
}

}  // namespace

Command CarveCommand() {
  // The first set holds the options that take a value; the second holds the flags.
  OptionSpec options{{"--image", "--to", "--report", "--progress"}, {"--force"}};
  AddCarveOptions(options);
  // CategoryHelp receives the column indent, so that the lines of its category list line up under
  // the --type description.
  return {"carve", "find files by their content in free space (or every sector) and write them into a folder",
          "usage: retrievo-cli carve SOURCE --to DIR [--whole] [--type T,U] [--min-size N] [--keep-unvalidated]\n"
          "                          [--report FILE] [--progress bar|json] [--force] [--image [X=]PATH]...\n"
          "\n"
          "Reads the clusters that the volume's file system holds free (or, with --whole, every sector of\n"
          "the drive, for volumes whose file system is gone) and finds files by their content: pictures,\n"
          "documents, archives, audio, video, executables. Each hit is checked by walking the file's own\n"
          "structure to its end; files that fail are left out. Files are written as DIR/TYPE/fOFFSET.EXT\n"
          "(OFFSET: the byte offset on the drive; a title the content carries follows it).\n"
          "\n"
          "  --to DIR            the folder to write into (created when missing)\n"
          "  --whole             every sector of the drive, not only its free space\n"
          "  --type T,U          only files of these file-type categories; the categories are\n"
          "                      " +
              CategoryHelp("                      ") +
              "\n"
              "  --min-size N        leave out files smaller than N (bytes, K, M, G)\n"
              "  --keep-unvalidated  also write hits whose structure did not check out (quality 0, at most\n"
              "                      1 MiB each)\n"
              "  --force             write even when DIR is on the carved drive\n"
              "  --report FILE       a CSV or JSON report of every file written, as recover writes it\n"
              "  --progress json     progress as one JSON object per line on standard error\n"
              "\n"
              "Exit code 3 when some files could not be written, 4 when stopped with Ctrl-C: the files found\n"
              "until then are still written (a second Ctrl-C stops that).\n",
          options, &RunCarve};
}

}  // namespace cli
