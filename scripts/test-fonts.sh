#!/usr/bin/env bash
# Runs the tests that measure text and pixels once with each common desktop
# sans-serif font as the machine's default (DejaVu Sans, Noto Sans, Liberation
# Sans), through a fontconfig file that prefers it: the tests bring their own
# font, so each run must pass whatever the desktop prefers.
# The end-to-end screen-fit table is left out: each of its cases names its
# font itself (DejaVu Sans and Noto Sans), whatever the default is.
# Usage: test-fonts.sh <build folder> [ctest name regex] [jobs]
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
regex=${2:-'EndToEndProgram.Scaled|LoadedSettings|PickerWindowTest|WindowCaptionsTest|SettingsWindowTest|PickerPagesTest|PickerDialogsTest|QorDialogs|ArrangerTest|HTMLPanel|ControlHelpers|FontFuncs'}
jobs=${3:-$(nproc)}
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
status=0
for family in "DejaVu Sans" "Noto Sans" "Liberation Sans"; do
  config="$folder/${family// /}.conf"
  cat >"$config" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <match target="pattern">
    <test qual="any" name="family"><string>sans-serif</string></test>
    <edit name="family" mode="prepend_first" binding="strong"><string>$family</string></edit>
  </match>
</fontconfig>
CONF
  default=$(FONTCONFIG_FILE="$config" fc-match sans-serif)
  echo "== sans-serif is $default"
  case "$default" in
    *"\"$family\""*) ;;
    *) echo "$family is not installed (scripts/install-deps.sh installs it)" >&2; exit 1 ;;
  esac
  (cd "$build" && FONTCONFIG_FILE="$config" ctest -R "$regex" --output-on-failure -j "$jobs" --timeout 900) || status=1
done
exit $status
