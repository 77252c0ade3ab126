#pragma once
// The label of the volume a path lies on.
//
// The mount holding the path is the one of /proc/self/mountinfo with the
// longest mount point that contains the path's canonical form (the last such
// line wins, as a later mount covers an earlier one). Its source device is
// looked up among the links of /dev/disk/by-label, whose names escape bytes as
// \xHH. The label is empty when the path does not exist or when no link points
// to the device (containers, network and memory file systems). Never raises.

#include <string>

std::string GetVolumeLabel(const std::string& APath);
// The same with the mount table and the label folder given, for tests.
std::string GetVolumeLabel(const std::string& APath, const std::string& AMountInfoFile,
                           const std::string& ALabelFolder);
