#include "app/win32/main_window_win32.h"
#include "app/win32/diagnostic_file.h"
#include "app/win32/options_menu.h"
#include "app/win32/window_procedure.h"

#include <commctrl.h>

#include <utility>

#include "automation/variant.h"

namespace zarnel::app::win32 {

using win::UniqueFont;
using win::UniqueHook;
using automation::ToWide;
namespace {

constexpr wchar_t kClassName[] = L"ZarnelMainWindow";
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kWindowExStyle = 0;
constexpr WORD kIconId = 1;

const wchar_t* ClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label:
      return L"Static";
    case ControlKind::TextBox:
      return L"Edit";
    case ControlKind::Button:
      return L"Button";
  }
  return L"Static";
}

// SS_NOPREFIX shows an ampersand in a label as it is instead of underlining the next character.
// ES_AUTOHSCROLL lets a text box take more text than its width shows.
DWORD StyleOf(const ControlSpec& spec) {
  DWORD style = WS_CHILD | WS_VISIBLE;
  switch (spec.kind) {
    case ControlKind::Label:
      style |= SS_LEFT | SS_NOPREFIX;  // SS_LEFT wraps the text within the label
      break;
    case ControlKind::TextBox:
      style |= ES_LEFT | ES_AUTOHSCROLL;
      break;
    case ControlKind::Button:
      style |= BS_PUSHBUTTON;
      break;
  }
  // Taken from the table and not from the kind: Text2 is a text box with tabStop false, so Tab
  // passes it by.
  if (spec.tabStop) style |= WS_TABSTOP;
  return style;
}

DWORD ExStyleOf(const ControlSpec& spec) { return spec.kind == ControlKind::TextBox ? WS_EX_CLIENTEDGE : 0; }

UniqueFont MakeFont(const FontSpec& spec, int dpi, hosts::Diagnostics* log) {
  const std::wstring face(spec.face);
  UniqueFont font(CreateFontW(FontHeight(spec.centipoints, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                              GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                              DEFAULT_PITCH | FF_DONTCARE, face.c_str()));
  if (!font) {
    const DWORD error = GetLastError();
    LogWin32Failure(log, "CreateFontW", "a control's font " + automation::ToUtf8(automation::FromWide(face)), error);
  }
  return font;
}

// The font that the system uses for dialog texts and message boxes.
UniqueFont MakeDefaultFont(hosts::Diagnostics* log) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    UniqueFont font(CreateFontIndirectW(&metrics.lfMessageFont));
    if (!font) LogWin32Failure(log, "CreateFontIndirectW", "the system's message font");
    return font;
  }
  LogWin32Failure(log, "SystemParametersInfoW", "SPI_GETNONCLIENTMETRICS");
  LOGFONTW font{};
  if (GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font) == static_cast<int>(sizeof(font))) {
    UniqueFont made(CreateFontIndirectW(&font));
    if (!made) LogWin32Failure(log, "CreateFontIndirectW", "DEFAULT_GUI_FONT");
    return made;
  }
  LogWin32Failure(log, "GetObjectW", "DEFAULT_GUI_FONT");
  return nullptr;
}

bool IsButton(int id) { return id == kCommand1 || id == kCommand2 || id == kCommand3; }

// "#32770" is the system's window class for dialog boxes, message boxes among them. A longer class
// name is cut to 15 characters, which still cannot equal these six.
bool IsDialogBox(HWND window) {
  wchar_t name[16] = {};
  return GetClassNameW(window, name, 16) > 0 && std::wstring_view(name) == L"#32770";
}

// While it lives, the dialog boxes that this thread creates stand in the
// topmost band from their creation on. MB_TOPMOST alone is not enough: Wine
// leaves an ownerless box with it below other applications' windows.
class TopmostBoxes {
 public:
  explicit TopmostBoxes(hosts::Diagnostics* log)
      : hook_(SetWindowsHookExW(WH_CBT, &TopmostBoxes::Hook, nullptr, GetCurrentThreadId())) {
    if (!hook_) LogWin32Failure(log, "SetWindowsHookExW", "the topmost message boxes");
  }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
    HWND window = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_CREATEWND) {
      auto* create = reinterpret_cast<CBT_CREATEWNDW*>(lParam);
      if (create->lpcs && IsDialogBox(window))
        create->lpcs->dwExStyle |= WS_EX_TOPMOST;
    } else if (code == HCBT_ACTIVATE && IsDialogBox(window)) {
      // By activation the box exists in full, so its place can be set directly. SWP_NOACTIVATE
      // keeps this call from asking for another activation inside the one being handled.
      SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    // The answer of the next hook has to be passed on: a nonzero result here would forbid the
    // creation or activation of the window.
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  UniqueHook hook_;
};

}  // namespace

Win32MainWindow::Win32MainWindow(HINSTANCE instance, std::u16string_view applicationName, hosts::Diagnostics* log)
    : instance_(instance), applicationName_(ToWide(applicationName)), log_(log), progress_(instance, applicationName, log) {}

Win32MainWindow::~Win32MainWindow() {
  // WM_NCDESTROY lets go of the holder; the fonts go after the controls.
  if (window_) DestroyWindow(window_.get());
}

bool Win32MainWindow::Create(ClickHandlers handlers) {
  handlers_ = std::move(handlers);

  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof(controls);
  controls.dwICC = ICC_STANDARD_CLASSES;
  if (!InitCommonControlsEx(&controls)) LogWin32Failure(log_, "InitCommonControlsEx", "the main window");

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &Win32MainWindow::WindowProc;
  wc.hInstance = instance_;
  // Shared icons belong to the system; they are never destroyed by hand.
  wc.hIcon = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(kIconId), IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                           GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR | LR_SHARED));
  wc.hIconSm = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(kIconId), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                             LR_DEFAULTCOLOR | LR_SHARED));
  if (!wc.hIcon || !wc.hIconSm) LogWin32Failure(log_, "LoadImageW", "the program icon");
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = kClassName;
  if (!RegisterClassExW(&wc)) {
    const DWORD error = GetLastError();
    if (error != ERROR_CLASS_ALREADY_EXISTS) {
      LogWin32Failure(log_, "RegisterClassExW", "the main window's class", error);
      return false;
    }
  }

  const std::wstring caption(kCaption);
  // Without its menu (which only fails where nothing else would work) the
  // window still transfers, with every option off.
  win::UniqueMenu menuBar = MakeMenuBar();
  if (!menuBar) LogWin32Failure(log_, "CreateMenu, AppendMenuW", "the options menu");
  HWND window = CreateWindowExW(kWindowExStyle, kClassName, caption.c_str(), kWindowStyle, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, menuBar.get(), instance_, this);
  if (!window) {
    LogWin32Failure(log_, "CreateWindowExW", "the main window");
    return false;
  }
  window_.reset(window);
  if (menuBar) optionsMenu_ = GetSubMenu(menuBar.release(), 0);  // the window holds the bar now

  {
    const auto dc = win::WindowDcOf(window);
    if (dc) {
      dpi_ = GetDeviceCaps(dc.get(), LOGPIXELSX);
    } else {
      LogWin32Failure(log_, "GetDC", "the main window's resolution");
    }
  }
  return SizeClientArea() && CreateControls();
}

bool Win32MainWindow::SizeClientArea() {
  HWND window = window_.get();
  const int width = TwipsToPixels(kClientWidthTwips, dpi_);
  const int height = TwipsToPixels(kClientHeightTwips, dpi_);
  RECT frame{0, 0, width, height};
  // The menu bar stands between the title bar and the client area: the
  // window grows by it, the client area stays as it is.
  if (!AdjustWindowRectEx(&frame, kWindowStyle, GetMenu(window) != nullptr, kWindowExStyle)) {
    LogWin32Failure(log_, "AdjustWindowRectEx", "the main window");
    return false;
  }
  int outerWidth = frame.right - frame.left;
  int outerHeight = frame.bottom - frame.top;
  // A second pass corrects for a frame that the estimate got wrong.
  for (int pass = 0; pass < 2; ++pass) {
    if (!SetWindowPos(window, nullptr, 0, 0, outerWidth, outerHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE)) {
      LogWin32Failure(log_, "SetWindowPos", "the main window's size");
      return false;
    }
    RECT client{};
    if (!GetClientRect(window, &client)) {
      LogWin32Failure(log_, "GetClientRect", "the main window");
      return false;
    }
    if (client.right == width && client.bottom == height) return true;
    outerWidth += width - client.right;
    outerHeight += height - client.bottom;
  }
  return true;
}

bool Win32MainWindow::CreateControls() {
  HWND window = window_.get();
  defaultFont_ = MakeDefaultFont(log_);
  for (std::size_t i = 0; i < kControls.size(); ++i) {
    const ControlSpec& spec = kControls[i];
    const std::wstring text(spec.text);
    HWND control = CreateWindowExW(ExStyleOf(spec), ClassOf(spec.kind), text.c_str(), StyleOf(spec),
                                   TwipsToPixels(spec.left, dpi_), TwipsToPixels(spec.top, dpi_),
                                   TwipsToPixels(spec.width, dpi_), TwipsToPixels(spec.height, dpi_), window,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec.id)), instance_, nullptr);
    if (!control) {
      const DWORD error = GetLastError();
      LogWin32Failure(log_, "CreateWindowExW", "control " + std::to_string(spec.id), error);
      return false;
    }
    HFONT font = nullptr;
    if (spec.font.face.empty()) {
      font = defaultFont_.get();
    } else {
      fonts_[i] = MakeFont(spec.font, dpi_, log_);
      font = fonts_[i].get();
    }
    if (font) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  return true;
}

void Win32MainWindow::ShowFirst(int showCommand) {
  HWND window = window_.get();
  if (!window) return;
  ShowColumnCountUse();
  ShowWindow(window, showCommand);
  UpdateWindow(window);
  SetFocus(FirstField());
}

void Win32MainWindow::ShowColumnCountUse() {
  if (HWND columnCount = Control(kText1)) EnableWindow(columnCount, StoredOptions().lineTable ? FALSE : TRUE);
}

HWND Win32MainWindow::FirstField() const {
  HWND columnCount = Control(kText1);
  return columnCount && IsWindowEnabled(columnCount) ? columnCount : Control(kText3);
}

int Win32MainWindow::RunMessageLoop() {
  MSG msg{};
  for (;;) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) return static_cast<int>(msg.wParam);
    if (got == -1) {
      LogWin32Failure(log_, "GetMessageW", "the main message loop: the program ends");
      return 1;
    }
    HWND window = window_.get();
    if (window && IsDialogMessageW(window, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Hiding the window also moves ShowBox to its topmost branch, which is chosen by visibility.
void Win32MainWindow::Hide() {
  if (window_) ShowWindow(window_.get(), SW_HIDE);
}

void Win32MainWindow::Show() {
  if (!window_) return;
  ShowColumnCountUse();
  ShowWindow(window_.get(), SW_SHOW);
}

std::u16string Win32MainWindow::ColumnCountText() const { return ControlText(kText1); }

std::u16string Win32MainWindow::FirstRowText() const { return ControlText(kText3); }

transfer::TransferOptions Win32MainWindow::Options() const { return StoredOptions(); }

bool Win32MainWindow::SetWorkingText(std::u16string_view text) {
  HWND control = Control(kText2);
  if (!control) return false;
  const std::wstring wide = ToWide(text);
  if (SetWindowTextW(control, wide.c_str())) return true;
  LogWin32Failure(log_, "SetWindowTextW", "the working box Text2");
  return false;
}

void Win32MainWindow::Message(std::u16string_view text) { ShowBox(text, MB_OK); }

// Only the retry button gives true. Cancel, Escape and a box that could not be shown all count as
// no.
bool Win32MainWindow::AskRetry(std::u16string_view text) {
  return ShowBox(text, MB_RETRYCANCEL | MB_ICONWARNING | MB_DEFBUTTON1) == IDRETRY;
}

int Win32MainWindow::ShowBox(std::u16string_view text, UINT buttons) {
  const std::wstring body = ToWide(text);
  UINT flags = buttons | MB_SETFOREGROUND;
  if (window_ && IsWindowVisible(window_.get())) {
    const int answer = MessageBoxW(window_.get(), body.c_str(), applicationName_.c_str(), flags);
    if (answer == 0) LogWin32Failure(log_, "MessageBoxW", "a message over the main window");
    return answer;
  }
  // While a transfer runs the window is hidden and the user works in the CAD
  // window: the box is topmost, so that the foreground rules cannot open it
  // behind that window. During the walk the progress window owns it (and is
  // disabled while it is up); before, it has no owner and is modal to every
  // window of this thread, with a taskbar button of its own.
  flags |= MB_TOPMOST;
  HWND owner = progress_.Handle();
  if (!owner) flags |= MB_TASKMODAL;
  const TopmostBoxes topmost(log_);
  const int answer = MessageBoxW(owner, body.c_str(), applicationName_.c_str(), flags);
  if (answer == 0) LogWin32Failure(log_, "MessageBoxW", owner ? "a message over the progress window" : "a message");
  return answer;
}

// Destroying the window already posts the quit message through WM_DESTROY; the call here ends the
// loop even when the window has gone before. WM_NCDESTROY empties window_, so the destructor does
// not destroy it again.
void Win32MainWindow::EndProgram() {
  if (window_) DestroyWindow(window_.get());
  PostQuitMessage(0);
}

HWND Win32MainWindow::Control(int id) const { return window_ ? GetDlgItem(window_.get(), id) : nullptr; }

std::u16string Win32MainWindow::ControlText(int id) const {
  HWND control = Control(id);
  if (!control) return {};
  const int length = GetWindowTextLengthW(control);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(control, text.data(), length + 1);
  text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return automation::FromWide(text);
}

// The handler runs inside the WM_COMMAND message, so RunMessageLoop goes on only after it returns.
// Each is tested first because calling an empty std::function throws.
void Win32MainWindow::Clicked(int id) {
  switch (id) {
    case kCommand1:
      if (handlers_.drawingToSheet) handlers_.drawingToSheet();
      break;
    case kCommand2:
      if (handlers_.sheetToDrawing) handlers_.sheetToDrawing();
      break;
    case kCommand3:
      if (handlers_.exit) handlers_.exit();
      break;
    default:
      break;
  }
}

LRESULT CALLBACK Win32MainWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ForwardToOwner(window, message, wParam, lParam, &Win32MainWindow::HandleMessage);
}

LRESULT Win32MainWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (lParam != 0 && HIWORD(wParam) == BN_CLICKED) {
        Clicked(LOWORD(wParam));
        return 0;
      }
      // A menu item: no control, notification 0.
      if (lParam == 0 && HIWORD(wParam) == 0 && optionsMenu_ && OptionClicked(optionsMenu_, LOWORD(wParam), log_)) {
        ShowColumnCountUse();
        return 0;
      }
      break;
    case WM_INITMENUPOPUP:
      if (optionsMenu_ && reinterpret_cast<HMENU>(wParam) == optionsMenu_) {
        ShowStoredStates(optionsMenu_);
        return 0;
      }
      break;
    case DM_GETDEFID: {
      // Enter clicks the button that has the focus; elsewhere it does nothing.
      HWND focus = GetFocus();
      const int id = focus && IsChild(window, focus) ? GetDlgCtrlID(focus) : 0;
      return IsButton(id) ? MAKELRESULT(id, DC_HASDEFID) : 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(window, focus)) savedFocus_ = focus;
      } else if (HIWORD(wParam) == 0) {  // not while minimized
        SetFocus(savedFocus_ && IsChild(window, savedFocus_) && IsWindowEnabled(savedFocus_) ? savedFocus_ : FirstField());
      }
      return 0;
    case WM_SETFOCUS:
      SetFocus(savedFocus_ && IsChild(window, savedFocus_) && IsWindowEnabled(savedFocus_) ? savedFocus_ : FirstField());
      return 0;
    case WM_CLOSE:
      EndProgram();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      if (window_.get() == window) static_cast<void>(window_.release());
      savedFocus_ = nullptr;
      optionsMenu_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace zarnel::app::win32
