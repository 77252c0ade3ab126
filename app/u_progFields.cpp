#include "u_prog.h"

#include "QorBasic.h"
#include "QtBridge.h"
#include "ZebProgObj.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <cmath>
#include <random>
#include <sys/stat.h>

namespace {

std::mt19937& RandomColors()
{
    static std::mt19937 generator;
    return generator;
}

// The low eight bits of the value rounded half to even; no number gives 0.
uint8_t LowByte(long double AValue)
{
    if (!std::isfinite(AValue))
        return 0;
    long double rest = std::fmod(std::nearbyint(SnapToHalf(AValue)), 256.0L);
    if (rest < 0)
        rest += 256;
    return static_cast<uint8_t>(rest);
}

// Each field of a row in order; the first that is no number ends the test.
template <typename Field> bool ReadDecimals(std::initializer_list<Field*> AFields, long double* AValues)
{
    for (Field* f : AFields) {
        if (!TryReadDecimalText(f->Text(), *AValues++))
            return false;
    }
    return true;
}

bool InUnitRange(double AValue) { return AValue >= 0 && AValue <= 1; }

// A hex pair: two hexadecimal digits.
bool ReadHexPair(const std::string& AText, size_t APos, uint8_t& AByte)
{
    const int high = HexDigitValue(AText[APos]);
    const int low = HexDigitValue(AText[APos + 1]);
    if (high < 0 || low < 0)
        return false;
    AByte = static_cast<uint8_t>(high * 16 + low);
    return true;
}

} // namespace

void SeedRandomColors(uint64_t ASeed) { RandomColors().seed(static_cast<std::mt19937::result_type>(ASeed)); }

// --- Writing the rows ---

void Tprog::WriteRows(TColor AColor, TRGBBytes ARGB, const std::string& ASkip)
{
    const TCMYValues cmy = RGBToCMY(ARGB);
    const TCMYKValues cmyk = CMYToCMYK(cmy);
    const THSVValues hsv = RGBToHSV(ARGB);
    const TXYZValues xyz = RGBToXYZ(ARGB);

    if (ASkip != "HEX")
        e_hex->setText(Utf8ToQString("#" + ColorToHex(RGBBytesToColor(ARGB))));
    if (ASkip != "RGB") {
        e_rgb_r->SetValue(ARGB.R);
        e_rgb_g->SetValue(ARGB.G);
        e_rgb_b->SetValue(ARGB.B);
    }
    if (ASkip != "RGBP") {
        e_rgb_rp->SetValue(ARGB.R / 255.0L * 100.0L);
        e_rgb_gp->SetValue(ARGB.G / 255.0L * 100.0L);
        e_rgb_bp->SetValue(ARGB.B / 255.0L * 100.0L);
    }
    if (ASkip != "CMYK") {
        e_cmyk_c->SetValue(cmyk.C * 100.0L);
        e_cmyk_m->SetValue(cmyk.M * 100.0L);
        e_cmyk_y->SetValue(cmyk.Y * 100.0L);
        e_cmyk_k->SetValue(cmyk.K * 100.0L);
    }
    if (ASkip != "CMY") {
        e_cmy_c->SetValue(cmy.C * 100.0L);
        e_cmy_m->SetValue(cmy.M * 100.0L);
        e_cmy_y->SetValue(cmy.Y * 100.0L);
    }
    if (ASkip != "HSV") {
        e_hsv_h->SetValue(hsv.H * 360.0L);
        e_hsv_s->SetValue(hsv.S * 100.0L);
        e_hsv_v->SetValue(hsv.V * 100.0L);
    }
    // The field holds 31 bits; a colour beyond them shows the field's limit.
    if (ASkip != "TCOL")
        e_tcolor->SetValue(static_cast<int32_t>(std::min<TColor>(AColor, 2147483647u)));
    if (ASkip != "XYZ") {
        e_xyz_x->SetValue(xyz.X);
        e_xyz_y->SetValue(xyz.Y);
        e_xyz_z->SetValue(xyz.Z);
    }
    const TXYZValues chromaticity = XYZToChromaticity(xyz);
    e_xyz_xk->SetValue(chromaticity.X);
    e_xyz_yk->SetValue(chromaticity.Y);
    e_xyz_zk->SetValue(chromaticity.Z);
}

void Tprog::SetColorAll(TColor AColor)
{
    FState.Updating = true;
    WriteRows(AColor, ColorToRGBBytes(AColor), "");
    FState.Updating = false;
}

void Tprog::SetColorAllAusnahme(const std::string& ASource, TRGBBytes ARGB)
{
    FState.Updating = true;
    const TColor c = RGBBytesToColor(ARGB);
    WriteRows(c, ARGB, ASource);
    farbfeld->SetBrushColor(c);
    FState.Updating = false;
}

// --- Change handlers ---

void Tprog::e_hexChange(QObject*)
{
    if (FState.Updating)
        return;
    const std::string text = StringReplaceAll(QStringToUtf8(e_hex->text()), "#", "");
    if (text.size() != 6)
        return;
    TRGBBytes rgb;
    if (!ReadHexPair(text, 0, rgb.R) || !ReadHexPair(text, 2, rgb.G) || !ReadHexPair(text, 4, rgb.B))
        return;
    SetColorAllAusnahme("HEX", rgb);
}

void Tprog::e_rgb_rChange(QObject*)
{
    if (FState.Updating)
        return;
    int32_t v[3];
    const TSpinEdit* fields[] = {e_rgb_r, e_rgb_g, e_rgb_b};
    for (int i = 0; i < 3; ++i)
        if (!TryReadWholeText(fields[i]->Text(), v[i]))
            return;
    SetColorAllAusnahme("RGB", TRGBBytes{static_cast<uint8_t>(v[0] & 0xFF), static_cast<uint8_t>(v[1] & 0xFF),
                                         static_cast<uint8_t>(v[2] & 0xFF)});
}

void Tprog::e_rgb_rpChange(QObject*)
{
    if (FState.Updating)
        return;
    long double v[3];
    if (!ReadDecimals({e_rgb_rp, e_rgb_gp, e_rgb_bp}, v))
        return;
    SetColorAllAusnahme("RGBP", TRGBBytes{LowByte(v[0] / 100 * 255), LowByte(v[1] / 100 * 255),
                                          LowByte(v[2] / 100 * 255)});
}

void Tprog::e_cmyk_cChange(QObject*)
{
    if (FState.Updating)
        return;
    long double v[4];
    if (!ReadDecimals({e_cmyk_c, e_cmyk_m, e_cmyk_y, e_cmyk_k}, v))
        return;
    const TCMYKValues cmyk{static_cast<double>(v[0] / 100), static_cast<double>(v[1] / 100),
                           static_cast<double>(v[2] / 100), static_cast<double>(v[3] / 100)};
    if (!InUnitRange(cmyk.C) || !InUnitRange(cmyk.M) || !InUnitRange(cmyk.Y) || !InUnitRange(cmyk.K))
        return;
    SetColorAllAusnahme("CMYK", CMYToRGB(CMYKToCMY(cmyk)));
}

void Tprog::e_cmy_cChange(QObject*)
{
    if (FState.Updating)
        return;
    long double v[3];
    if (!ReadDecimals({e_cmy_c, e_cmy_m, e_cmy_y}, v))
        return;
    const TCMYValues cmy{static_cast<double>(v[0] / 100), static_cast<double>(v[1] / 100),
                         static_cast<double>(v[2] / 100)};
    if (!InUnitRange(cmy.C) || !InUnitRange(cmy.M) || !InUnitRange(cmy.Y))
        return;
    SetColorAllAusnahme("CMY", CMYToRGB(cmy));
}

void Tprog::e_hsv_hChange(QObject*)
{
    if (FState.Updating)
        return;
    long double v[3];
    if (!ReadDecimals({e_hsv_h, e_hsv_s, e_hsv_v}, v))
        return;
    const THSVValues hsv{static_cast<double>(v[0] / 360), static_cast<double>(v[1] / 100),
                         static_cast<double>(v[2] / 100)};
    if (!InUnitRange(hsv.H) || !InUnitRange(hsv.S) || !InUnitRange(hsv.V))
        return;
    SetColorAllAusnahme("HSV", HSVToRGB(hsv));
}

void Tprog::e_tcolorChange(QObject*)
{
    if (FState.Updating)
        return;
    int32_t v;
    if (!TryReadWholeText(e_tcolor->Text(), v))
        return;
    SetColorAllAusnahme("TCOL", ColorToRGBBytes(static_cast<TColor>(v)));
}

void Tprog::e_xyz_xChange(QObject*)
{
    if (FState.Updating)
        return;
    long double v[3];
    if (!ReadDecimals({e_xyz_x, e_xyz_y, e_xyz_z}, v))
        return;
    const TXYZValues xyz{static_cast<double>(v[0]), static_cast<double>(v[1]), static_cast<double>(v[2])};
    // The bounds stay in extended precision, a little above the doubles
    // nearest to them, so the typed limits themselves pass.
    auto within = [](double AValue, long double AMax) { return AValue >= 0 && AValue <= AMax; };
    if (!within(xyz.X, 95.047L) || !within(xyz.Y, 100.0L) || !within(xyz.Z, 108.883L))
        return;
    SetColorAllAusnahme("XYZ", XYZToRGB(xyz));
}

// --- Clipboard, swatch, list ---

void Tprog::CopySpinEditValueToClipboard(QObject* Sender, int& AKey, Qt::KeyboardModifiers AShift)
{
    if (!(AShift & Qt::ControlModifier) || AKey != 67)
        return;
    if (auto* field = qobject_cast<TValueSpinEdit*>(Sender))
        QGuiApplication::clipboard()->setText(Utf8ToQString(field->Text()));
}

void Tprog::farbfeldMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    ApplyAddRule(FState.SettingIDs.AddClick, farbfeld->BrushColor());
}

void Tprog::AddColorToList(TColor AColor)
{
    ColorList->AddColor(AColor);
    FState.LastAddedColor = AColor;
}

void Tprog::FormDropFiles(QObject*, const std::vector<std::string>& AFileNames)
{
    // Only regular files of a size a colour list can have are read, in the
    // order given: a folder, a pipe or a huge file would hold the window.
    for (const std::string& name : AFileNames) {
        struct stat st {};
        if (stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxDroppedListFileSize)
            continue;
        ColorList->LoadFromFile(name, false);
    }
}

void Tprog::AddRandomColor()
{
    std::uniform_int_distribution<TColor> colours(0, 0xFFFFFF);
    const TColor c = colours(RandomColors());
    AddColorToList(c);
    SetColorAll(c);
    farbfeld->SetBrushColor(c);
}

// --- Drops on the window and its fields ---

void Tprog::dragEnterEvent(QDragEnterEvent* AEvent)
{
    if (!LocalFileNamesOf(AEvent->mimeData()).empty())
        AEvent->acceptProposedAction();
}

void Tprog::dragMoveEvent(QDragMoveEvent* AEvent)
{
    if (!LocalFileNamesOf(AEvent->mimeData()).empty())
        AEvent->acceptProposedAction();
}

void Tprog::dropEvent(QDropEvent* AEvent)
{
    const std::vector<std::string> names = LocalFileNamesOf(AEvent->mimeData());
    if (names.empty())
        return;
    AEvent->acceptProposedAction();
    Guarded("drop", [&] { FormDropFiles(this, names); });
}
