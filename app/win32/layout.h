// The controls of the main window: kind, initial text, place and size in twips,
// font. They are created in the order of their tab index, which makes the
// window's child order the Tab key's order.
#pragma once

#include <array>
#include <string_view>

namespace zarnel::app::win32 {

enum class ControlKind { Label, TextBox, Button };

struct FontSpec {
  std::wstring_view face;  // empty: the window's default font
  int centipoints = 0;     // size in hundredths of a point
};

struct ControlSpec {
  int id;
  std::wstring_view name;
  ControlKind kind;
  std::wstring_view text;
  int left, top, width, height;  // twips, from the top-left of the client area
  int tabIndex;
  bool tabStop;
  FontSpec font;
};

inline constexpr std::wstring_view kCaption = L"Korvat表格输入输出工具";
inline constexpr int kClientWidthTwips = 4560;
inline constexpr int kClientHeightTwips = 4005;

// Control identifiers stay clear of IDOK and IDCANCEL, which the dialog
// keyboard interface sends for Enter and Escape. The end-to-end driver
// (e2e/driver) finds the controls by these numbers: keep them.
enum ControlId : int {
  kText1 = 101,
  kText2,
  kCommand1,
  kLabel1,
  kLabel2,
  kCommand2,
  kLabel3,
  kCommand3,
  kText3,
  kLabel4,
};

inline constexpr std::wstring_view kSong = L"宋体";
inline constexpr std::wstring_view kHei = L"黑体";
inline constexpr std::wstring_view kKai = L"楷体_GB2312";
inline constexpr std::wstring_view kXihei = L"华文细黑";

// In rising tab index.
inline constexpr std::array<ControlSpec, 10> kControls{{
    {kText1, L"Text1", ControlKind::TextBox, L"6", 3720, 840, 735, 300, 0, true, {kSong, 1200}},
    {kText2, L"Text2", ControlKind::TextBox, L"Text2", 0, 3360, 615, 375, 1, false, {}},
    {kCommand1, L"Command1", ControlKind::Button, L"CAD-->Excel", 240, 3000, 1935, 375, 2, true, {kXihei, 1200}},
    {kLabel1, L"Label1", ControlKind::Label, L"表格输入数据部分的列数：", 120, 840, 3495, 375, 3, false, {kSong, 1425}},
    {kLabel2, L"Label2", ControlKind::Label, L"欢迎使用表格输入输出工具", 480, 240, 3615, 375, 4, false, {kHei, 1500}},
    {kCommand2, L"Command2", ControlKind::Button, L"Excel-->CAD", 2400, 3000, 1935, 375, 5, true, {kXihei, 1200}},
    {kLabel3, L"Label3", ControlKind::Label,
     L"请先使预交换数据的AutoCAD 文件和Excel工作表为当前应用的文件和工作表，建议关闭其它EXCEL文件。", 600, 1920, 3375,
     975, 6, false, {kKai, 1200}},
    {kCommand3, L"Command3", ControlKind::Button, L"退出程序", 1560, 3480, 1455, 375, 7, true, {kXihei, 1200}},
    {kText3, L"Text3", ControlKind::TextBox, L"2", 3720, 1320, 735, 300, 8, true, {kSong, 1200}},
    {kLabel4, L"Label4", ControlKind::Label, L"EXCEL数据的开始行行号", 120, 1320, 3495, 375, 9, false, {kSong, 1425}},
}};

// Twips (1/1440 inch) to pixels at the given resolution, rounded to nearest.
int TwipsToPixels(int twips, int dpi);
// A font's LOGFONT height for a size in hundredths of a point: the negated
// character height in pixels, rounded to nearest.
int FontHeight(int centipoints, int dpi);

}  // namespace zarnel::app::win32
