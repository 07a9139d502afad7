// One test run's stand-in hosts: a shared session, a CAD model, a spreadsheet
// model and the runtime that registers them, with small call helpers.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "hosts/cad_generation.h"
#include "hosts/sheet_interfaces.h"
#include "testing/standin/cad_model.h"
#include "testing/standin/runtime.h"
#include "testing/standin/session.h"
#include "testing/standin/sheet_model.h"

namespace zarnel::standin::testing {

using automation::Array;
using automation::Member;
using automation::VariantArray;

inline constexpr char16_t kDrawing[] = u"Drawing1.dwg";
inline constexpr char16_t kBook[] = u"Book1";

struct StandinRun {
  explicit StandinRun(CadGenerations offered = CadGenerations::Both)
      : session(std::make_shared<Session>()),
        cad(CadModel::Create(session, offered)),
        sheet(SheetModel::Create(session)),
        runtime(session) {
    runtime.Register(u"AutoCAD.Application", cad);
    runtime.Register(u"excel.Application", sheet);
    cad->OpenDocument(kDrawing);
    sheet->OpenWorkbook(kBook, {u"Sheet1", u"Sheet2"});
  }

  std::shared_ptr<Session> session;
  std::shared_ptr<CadModel> cad;
  std::shared_ptr<SheetModel> sheet;
  StandinRuntime runtime;
};

inline std::optional<Variant> Invoke(const ObjectRef& object, const Member& member, CallKind kind,
                                     std::vector<Variant> args = {}) {
  return object->Invoke(member, kind, args);
}

// Calls through the 2004 generation's interfaces, as the logic does.
inline Member Cad(const automation::InterfaceInfo hosts::CadGeneration::*iface, std::string_view name) {
  return Member::Bound(hosts::Cad2004().*iface, name);
}

inline Variant Points(std::vector<double> xyz) { return Variant(Array<double>{0, std::move(xyz)}); }
inline Variant Types(std::vector<std::int16_t> codes) { return Variant(Array<std::int16_t>{0, std::move(codes)}); }
inline Variant Data(std::vector<Variant> values) { return Variant(VariantArray{0, std::move(values)}); }

// A closed outline through (x, y) corners, z = 0.
inline Variant Outline(std::initializer_list<std::pair<double, double>> corners) {
  std::vector<double> xyz;
  for (const auto& [x, y] : corners) xyz.insert(xyz.end(), {x, y, 0.0});
  return Points(std::move(xyz));
}

}  // namespace zarnel::standin::testing
