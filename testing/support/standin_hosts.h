// The in-process stand-in hosts as the tests meet them: a CAD application
// with one open drawing and a spreadsheet application with one open
// workbook, registered under the real ProgIDs and sharing one call log; and
// the tests' helpers for their calls, a clock that pretends to wait, and a
// ruled table to draw and pick.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "automation/conversions.h"
#include "testing/standin/cad_model.h"
#include "testing/standin/runtime.h"
#include "testing/standin/session.h"
#include "testing/standin/sheet_model.h"
#include "hosts/host_calls.h"

namespace zarnel::testing {

using automation::Text;
using automation::Variant;
using standin::CadGenerations;
using standin::CallMatch;
using standin::CallRecord;
using standin::CellAddress;
using standin::Pick;

inline constexpr char16_t kDrawing[] = u"Drawing1.dwg";
inline constexpr char16_t kBook[] = u"Book1";
inline constexpr char16_t kSheet1[] = u"Sheet1";
inline constexpr char16_t kSheet2[] = u"Sheet2";

inline CallMatch Match(std::string member, std::string object = {},
                       std::optional<automation::CallKind> kind = std::nullopt) {
  CallMatch m;
  m.member = std::move(member);
  m.object = std::move(object);
  m.kind = kind;
  return m;
}

inline CallMatch AttachMatch() {
  CallMatch m;
  m.member = "GetActiveObject";
  m.site = standin::CallSite::GetActiveObject;
  return m;
}

inline std::string U8(automation::TextView t) { return automation::ToUtf8(t); }

// The clock that a busy host is waited by, which only pretends to wait: each
// pause moves it on at once and is counted.
class PretendClock final : public hosts::WaitClock {
 public:
  std::chrono::steady_clock::time_point Now() override { return now_; }
  void Pause(std::chrono::milliseconds length) override {
    now_ += length;
    waited += length;
    ++pauses;
  }
  std::chrono::milliseconds waited{0};
  int pauses = 0;

 private:
  std::chrono::steady_clock::time_point now_{};
};

struct StandinHosts {
  explicit StandinHosts(CadGenerations offered = CadGenerations::Both)
      : session(std::make_shared<standin::Session>()),
        cad(standin::CadModel::Create(session, offered)),
        sheet(standin::SheetModel::Create(session)),
        runtime(session) {
    runtime.Register(u"AutoCAD.Application", cad);
    runtime.Register(u"AutoCAD.Application.16", cad);
    runtime.Register(u"excel.Application", sheet);
    cad->OpenDocument(kDrawing);
    sheet->OpenWorkbook(kBook, {kSheet1, kSheet2});
  }

  std::vector<std::string> SetsLeft() const {
    std::vector<std::string> out;
    const auto documents = cad->DocumentNames();
    if (std::find(documents.begin(), documents.end(), Text(kDrawing)) == documents.end()) return out;
    for (const auto& s : cad->SelectionSetNames(kDrawing)) out.push_back(U8(s));
    return out;
  }
  std::vector<std::string> AttachProgIds() const {
    std::vector<std::string> out;
    for (const auto& c : session->Calls(AttachMatch())) out.push_back(c.args.at(0).text);
    return out;
  }
  Variant Cell(std::int32_t row, std::int32_t column, const char16_t* sheetName = kSheet1) const {
    return sheet->Cell(kBook, sheetName, CellAddress{row, column});
  }

  std::shared_ptr<standin::Session> session;
  std::shared_ptr<standin::CadModel> cad;
  std::shared_ptr<standin::SheetModel> sheet;
  standin::StandinRuntime runtime;
  automation::PortableConversions conversions;
};

// A ruled table of cells 30 wide and 10 high, its top-left corner at (0, 200),
// and the picks that capture it: first corner, opposite corner, a point on each
// further column line, the last cell's bottom-right corner.
struct Table {
  int columns = 6;
  int rows = 5;
  double left = 0;
  double top = 200;
  double width = 30;
  double height = 10;

  double X(int column) const { return left + width * column; }
  double Y(int row) const { return top - height * row; }

  std::vector<Pick> Picks() const {
    std::vector<Pick> picks{Pick::At(X(0), Y(0)), Pick::At(X(1), Y(1))};
    for (int k = 2; k < columns; ++k) picks.push_back(Pick::At(X(k), Y(rows) + 1.0));
    picks.push_back(Pick::At(X(columns), Y(rows)));
    return picks;
  }
  // A text inside a cell: 3 in from its left line, 3 above its bottom line.
  std::uint64_t Put(standin::CadModel& cad, int row, int column, automation::TextView string,
                    double dx = 3.0) const {
    return cad.AddText(kDrawing, X(column) + dx, Y(row + 1) + 3.0, 2.5, string);
  }
};

}  // namespace zarnel::testing
