// The tests compare recovered bytes by the SHA-256 the command-line program reports with.
#pragma once

#include "fsengine/sha256.h"

namespace testsupport {

using fse::Sha256Hex;
using fse::Sha256OfFile;

}  // namespace testsupport
