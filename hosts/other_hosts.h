// The applications that offer an automation object model made to match
// AutoCAD's or Excel's, under ProgIDs of their own: 中望CAD, 浩辰CAD and
// WPS 表格. Their makers say the object tree and the member names are the
// same; their interface identifiers are not AutoCAD's or Excel's. So each is
// attached as a plain IDispatch and bound through interfaces of its own,
// which carry no identifier: their names alone key the binding's member
// cache, and no DISPID learnt from one of them is ever used on another, or
// on AutoCAD or Excel.
#pragma once

#include <span>
#include <string_view>

#include "automation/object.h"
#include "hosts/cad_generation.h"
#include "hosts/sheet_interfaces.h"

namespace zarnel::hosts {

// IDispatch: the interface every automation object answers.
inline constexpr automation::Guid kDispatchIid = automation::MakeGuid("{00020400-0000-0000-C000-000000000046}");

// One such CAD application under one of its ProgIDs.
struct OtherCad {
  std::u16string_view progId;  // "ZWCAD.Application"
  std::string_view name;       // "中望CAD", as the messages and the log name it (UTF-8)
  const CadGeneration& generation;
};

// One such spreadsheet application under one of its ProgIDs.
struct OtherSheet {
  std::u16string_view progId;  // "KET.Application"
  std::string_view name;       // "WPS 表格"
  const SheetInterfaces& interfaces;
};

// In the order a transfer tries them once no AutoCAD (no Excel) answers.
std::span<const OtherCad> OtherCads();
std::span<const OtherSheet> OtherSheets();

}  // namespace zarnel::hosts
