#pragma once
// Which hardware paths the hash classes may take now: the library's CPU
// switch (QorCpuFeatures.h), read where each class chooses, so tests can
// send the classes to their portable code and back.

#include "QorCpuFeatures.h"

inline bool HashUseShaNi() { return CpuUsable(cpu::kShaNi); }
inline bool HashUsePclmul() { return CpuUsable(cpu::kPclmul); }
inline bool HashUseAvx2() { return CpuUsable(cpu::kAvx2); }
inline bool HashUseAvx512() { return CpuUsable(cpu::kAvx512); }
inline bool HashUseVpclmul() { return CpuUsable(cpu::kVpclmul); }
// All of them at once (cpu::k... bits), for a path that asks more than one.
inline unsigned HashPaths() { return cpu::gUsable.load(std::memory_order_relaxed); }
