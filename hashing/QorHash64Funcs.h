#pragma once
// The hash and checksum class family: one header per algorithm family on top
// of the shared base classes.

#include "QorHash64FuncsBase.h"
#include "QorHash64FuncsMD.h"
#include "QorHash64FuncsSHA.h"
#include "QorHash64FuncsChecksums.h"
#include "QorHash64FuncsRIPEMD.h"
#include "QorHash64FuncsSHA3.h"
#include "QorHash64FuncsGost.h"
#include "QorHash64FuncsWhirlPool.h"
