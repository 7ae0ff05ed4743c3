// Where a program finds the files that ship with it: Data/ (the file-type catalogue), Graphics/ and the
// help pages. The command line and both desktop programs look them up here, so all find the same ones.
#pragma once

#include <string>

namespace fse {

// The folder that holds Data/, Graphics/ and the help pages, without a trailing slash: programFolder
// itself when it holds Data/ or Graphics/ (the build tree, a copied folder), else the installed share
// folder beside it (../share/retrievo/) when that exists, else programFolder.
[[nodiscard]] std::string SharedFolderOf(const std::string& programFolder);
// The same for the running program.
[[nodiscard]] std::string SharedFolder();

}  // namespace fse
