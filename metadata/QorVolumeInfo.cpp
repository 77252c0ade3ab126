/*
 * Wraps GetVolumeLabel; an empty name returns false and keeps the old label, any other name clears
 * and refills it.
 */
#include "QorVolumeInfo.h"

#include "VolumeFuncs.h"

TVolumeInfo::TVolumeInfo(const std::string& AFileName)
{
    if (!AFileName.empty())
        ReadFromFile(AFileName);
}

void TVolumeInfo::Clear() { VolumeName.clear(); }

bool TVolumeInfo::ReadFromFile(const std::string& AFileName)
{
    if (AFileName.empty())
        return false;
    Clear();
    VolumeName = GetVolumeLabel(AFileName);
    return !VolumeName.empty();
}
