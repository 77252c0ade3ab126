#pragma once
// The label of the volume a file lies on, for the file list's volume column.

#include <cstdint>
#include <string>

class TVolumeInfo {
public:
    explicit TVolumeInfo(const std::string& AFileName = {});
    void Clear();
    // True when a label was found; an empty name changes nothing. Never raises.
    bool ReadFromFile(const std::string& AFileName);

    std::string VolumeName;
    int32_t Tag = 0;
};
