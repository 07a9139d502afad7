// What the records of a scenario answer: which programs run it and how many
// clicks it has, a cell value as a cell line writes it, and the state lines
// of the set-up, made here for the expectations and the servers alike.
#include "e2e/scenario/setup.h"

#include <algorithm>

namespace zarnel::e2e {

bool Scenario::RunsFor(const std::string& programName) const {
  return std::find(programs.begin(), programs.end(), programName) != programs.end();
}

int Scenario::Clicks() const {
  return static_cast<int>(std::count_if(steps.begin(), steps.end(), [](const Step& s) { return s.kind == Step::Kind::Click; }));
}

Record EntityRecord(const std::string& document, const std::string& type, double x, double y, double height,
                    const std::string& string, const std::string& space) {
  Record r;
  if (type == "TEXT" || type == "MTEXT") {
    r.keyword = type == "TEXT" ? "text" : "mtext";
    r.fields.push_back({document, false});
  } else {
    r.keyword = "entity";
    r.fields.push_back({document, false});
    r.fields.push_back({type, false});
  }
  r.fields.push_back({FormatNumber(x), false});
  r.fields.push_back({FormatNumber(y), false});
  r.fields.push_back({FormatNumber(height), false});
  r.fields.push_back({string, true});
  if (!space.empty()) {
    r.fields.push_back({"space", false});
    r.fields.push_back({space, false});
  }
  return r;
}

Record CellRecord(const std::string& workbook, const std::string& sheet, int row, int column, const CellValue& value) {
  Record r;
  r.keyword = "cell";
  r.fields = {{workbook, false}, {sheet, false}, {std::to_string(row), false}, {std::to_string(column), false}};
  for (Field& f : CellValueFields(value)) r.fields.push_back(std::move(f));
  return r;
}

const char* CellValueWord(CellValue::Kind kind) {
  switch (kind) {
    case CellValue::Kind::Date: return "date";
    case CellValue::Kind::Currency: return "currency";
    case CellValue::Kind::Bool: return "bool";
    case CellValue::Kind::Error: return "error";
    case CellValue::Kind::Formula: return "formula";
    case CellValue::Kind::Empty:
    case CellValue::Kind::String:
    case CellValue::Kind::Number: break;
  }
  return "";
}

std::vector<Field> CellValueFields(const CellValue& value) {
  switch (value.kind) {
    case CellValue::Kind::String: return {{value.string, true}};
    case CellValue::Kind::Number: return {{FormatNumber(value.number), false}};
    case CellValue::Kind::Empty: return {{"empty", false}};
    case CellValue::Kind::Bool: return {{"bool", false}, {value.number != 0 ? "true" : "false", false}};
    case CellValue::Kind::Formula: return {{"formula", false}, {value.string, true}};
    case CellValue::Kind::Date:
    case CellValue::Kind::Currency:
    case CellValue::Kind::Error: return {{CellValueWord(value.kind), false}, {FormatNumber(value.number), false}};
  }
  return {};
}

Record SetsRecord(const std::string& document, const std::vector<std::string>& names) {
  Record r;
  r.keyword = "sets";
  r.fields.push_back({document, false});
  for (const std::string& n : names) r.fields.push_back({n, false});
  return r;
}

Record ViewRecord(const std::string& document, double centerX, double centerY, double height) {
  return {"view",
          {{document, false}, {FormatNumber(centerX), false}, {FormatNumber(centerY), false},
           {FormatNumber(height), false}},
          0};
}

std::vector<Record> ViewRecords(const CadSetup& cad) {
  std::vector<Record> out;
  for (const DocumentSetup& d : cad.documents) {
    const ViewSetup v = d.view.value_or(ViewSetup{0, 0, kOpeningViewHeight});
    out.push_back(ViewRecord(d.name, v.centerX, v.centerY, v.height));
  }
  return out;
}

std::vector<Record> DrawingRecords(const CadSetup& cad) {
  std::vector<Record> out;
  for (const DocumentSetup& d : cad.documents)
    for (const EntitySetup& e : d.entities) out.push_back(EntityRecord(d.name, e.type, e.x, e.y, e.height, e.string, e.space));
  return out;
}

std::vector<Record> LineRecords(const CadSetup& cad) {
  std::vector<Record> out;
  for (const DocumentSetup& d : cad.documents)
    for (const EntitySetup& e : d.entities)
      if (!e.vertices.empty()) out.push_back(EntityRecord(d.name, e.type, e.x, e.y, e.height, e.string, e.space));
  return out;
}

std::vector<Record> CellRecords(const SpreadsheetSetup& sheet) {
  std::vector<Record> out;
  for (const WorkbookSetup& w : sheet.workbooks)
    for (const SheetSetup& s : w.sheets)
      for (const CellSetup& c : s.cells)
        if (c.value.kind != CellValue::Kind::Empty) out.push_back(CellRecord(w.name, s.name, c.row, c.column, c.value));
  return out;
}

}  // namespace zarnel::e2e
