#pragma once
// Values shared by the audio readers and TAudioInfo.

#include <cstdint>

// The channel layout every audio format reader reports and TAudioInfo copies.
enum TAudioInfoChannels : int32_t { aicMono, aicStereo, aicMultiChannel, aicUnknown };
