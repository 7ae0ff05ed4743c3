#!/usr/bin/env bash
# Installs what building, running and testing the suite needs on Debian 12. Safe to run again:
# apt-get only fetches what is missing.
set -euo pipefail

packages=(
  # build
  g++ cmake ninja-build pkg-config git ccache
  # engine; the file-type catalogue's XML reader (the command line shares it, so it cannot be Qt's)
  libblkid-dev libexpat1-dev
  # carving: CRCs and inflating (zip, gzip)
  zlib1g-dev
  # image containers (EWF, VHD/VHDX, VMDK, QCOW2) and the MD5/SHA-1 that EWF images store
  libewf-dev libvhdi-dev libvmdk-dev libqcow-dev libssl-dev
  # EWF chunks inflated by the engine itself
  libdeflate-dev
  # GUI
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libqscintilla2-qt6-dev libpoppler-qt6-dev
  qt6-image-formats-plugins qt6-translations-l10n adwaita-icon-theme fonts-wqy-microhei qt6-l10n-tools qt6-tools-dev qt6-tools-dev-tools libqt6svg6
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  # tests: unit framework, peer tools used as oracles, tools that make fixture images, 32-bit layout check
  libgtest-dev sleuthkit ntfs-3g dosfstools mtools attr openssl g++-multilib xxd fdisk
  # exFAT test images: mkfs.exfat, the FUSE driver that writes them, the public sample disks and their originals
  exfatprogs exfat-fuse forensics-samples-exfat forensics-samples-files forensics-samples-multiple
  # carving benchmark: peers, sample images, tools that make the files carved
  testdisk foremost forensics-samples-vfat forensics-samples-ntfs imagemagick sox flac libjpeg-turbo-progs
  # tests: the tools that make image containers from the fixtures
  ewf-tools qemu-utils
  # the Debian package: cpack's dependency list (dpkg-shlibdeps, file), the manual pages (filled from
  # the programs' help by a Python script), Debian's package checks
  dpkg-dev file man-db python3 lintian
  # fuzz/ (libFuzzer); the source format check
  clang clang-format clang-tidy
  # the URW fonts most desktops have: their "Courier New" substitute is not fixed-pitch, which the
  # text preview's font choice must hold against
  fonts-urw-base35
  # the borderless windows under a real window manager: a virtual X display, openbox, pointer and
  # window properties from the command line
  xvfb openbox xdotool x11-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
