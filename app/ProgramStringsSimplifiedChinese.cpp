// Simplified Chinese program texts, written over the English ones.
//
// One row {n, "text"} per translated program text, in ascending order; the
// entry is the filler's base + n. Recurring terms follow the glossary of the
// library texts (translations/glossary/).
//
// clang-format off
#include "ProgramStrings.h"

namespace {

const TProgramStringRow kRows[] = {
    {0, "汀可拉"},
    {27, "颜色模型中的表示"},
    {28, "颜色与汀可拉"},
    {29, "颜色列表"},
    {30, "选择颜色"},
    {31, "保存颜色列表"},
    {32, "加载颜色列表"},
    {33, "删除颜色列表"},
    {35, "颜色词典"},
    {36, "CMY 和 CMYK 颜色模型"},
    {37, "XYZ（CIE 标准色度系统）"},
    {38, "加色混合"},
    {39, "半色调混色"},
    {40, "黑度值"},
    {41, "CIE 标准色度系统"},
    {42, "颜色"},
    {43, "颜色深度"},
    {44, "颜色混合"},
    {45, "颜色模型"},
    {46, "颜色模型"},
    {47, "<X> 颜色模型"},
    {48, "颜色空间"},
    {49, "色相"},
    {50, "光"},
    {51, "明度"},
    {52, "饱和度"},
    {53, "明度与饱和度"},
    {54, "四色印刷"},
    {55, "光谱组成"},
    {56, "减色混合"},
    {57, "网页颜色"},
    {58, "颜色表"},
    {59, "灰度"},
    {60, "颜色名称"},
    {61, "通过颜色对话框选择颜色。"},
    {62, "相关设置：\"设置 > 剪贴板\""},
    {63, "单击\"汀可拉\"并按住鼠标按钮。"},
    {64, "在屏幕上移动鼠标，然后松开鼠标按钮即可获取颜色。"},
    {65, "单击\"汀可拉\"，然后在屏幕上移动鼠标。"},
    {66, "再次单击即可获取颜色。"},
    {67, "颜色模型值"},
    {68, "鼠标滚轮或上下按钮的增减步长"},
    {70, "将颜色添加到颜色列表"},
    {71, "单击颜色区域时"},
    {72, "移动鼠标时"},
    {73, "松开鼠标时"},
    {74, "仅当列表中尚无该颜色时"},
    {75, "汀可拉模式"},
    {76, "单击 - 按住鼠标 - 松开鼠标（Windows）"},
    {77, "单击 - 移动鼠标 - 单击（Windows、Mac OS X、Linux）"},
    {78, "复制到剪贴板时带单位"},
    {79, "启用后，将在数值之前、之间和之后写入以下内容:"},
    {80, "汀可拉是 Vendaro Media 出品的一款工具，可从屏幕上的任意位置获取颜色，并将颜色值从一种颜色系统转换为另一种。"},
    {81, "要从屏幕上获取颜色，请将鼠标悬停在\"汀可拉\"按钮上，即可看到操作说明。要将颜色从一种系统转换为另一种，请使用鼠标滚轮、上下按钮或键盘更改各框中的数值，其他所有框中的数值会随之自动更改。"},
    {82, "有关其他所有功能的详细说明，以及有关颜色和所用颜色系统的更多信息，请访问 <a=www.vendaromedia.example/tinkola>www.vendaromedia.example/tinkola</a>。"},
};

} // namespace

void SetProgramStringsZHSIMP(int32_t ABase) { WriteProgramStringRows(ABase, kRows); }
