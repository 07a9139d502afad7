// The stand-in models of a scenario, and the state lines they leave. Portable:
// the Windows servers serve these models over COM, and the native tests run
// them in process.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "e2e/scenario/record.h"
#include "e2e/scenario/scenario.h"
#include "testing/standin/cad_model.h"
#include "testing/standin/sheet_model.h"

namespace zarnel::e2e {

// What an "exit" event does: the host quits. The model is closed first (its
// views fail from then on), then this runs.
using ExitHook = std::function<void()>;
// What a "progress" event does: the host holds the call it came with while
// the driver looks at the program (and, by the action, stops the walk).
using ProgressHook = std::function<void(EventRule::Action look)>;

// The CAD model of a scenario: documents, entities, selection sets that
// already exist, picks, failures and events. The session's log starts empty.
std::shared_ptr<standin::CadModel> BuildCad(const CadSetup& setup, const std::shared_ptr<standin::Session>& session,
                                            ExitHook onExit, ProgressHook onProgress = {});
std::shared_ptr<standin::SheetModel> BuildSheet(const SpreadsheetSetup& setup,
                                                const std::shared_ptr<standin::Session>& session, ExitHook onExit);

standin::CallMatch MatchOf(const CallRef& ref);

// The state lines of a model (see scenario.h for what each means):
//   CAD:   document, text/mtext/entity, sets, prompt, added, focus, log cad
//   sheet: workbook, activesheet, cell, focus, log sheet
std::vector<Record> CadState(const standin::CadModel& model, const standin::Session& session);
std::vector<Record> SheetState(const standin::SheetModel& model, const standin::Session& session);

// A cell value as a state field: a string quoted, a double as a number, any
// other type as "<VT name>:<value>".
Field ValueField(const automation::Variant& value);
// A set-up cell's value as the sheet holds it, and a held value's fields on a
// cell line (typed values with their type word; a formula as the formula).
automation::Variant CellVariant(const CellValue& value);
std::vector<Field> CellFields(const automation::Variant& value, const std::optional<std::u16string>& formula);

}  // namespace zarnel::e2e
