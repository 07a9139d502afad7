#include "testing/standin/sheet_model.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <variant>

#include "hosts/other_hosts.h"
#include "hosts/sheet_interfaces.h"
#include "testing/standin/sheet_input.h"

namespace zarnel::standin {

using automation::Member;

namespace {

enum class SheetKind { Application, Workbooks, Workbook, Worksheet, Range };

const char* KindName(SheetKind kind) {
  switch (kind) {
    case SheetKind::Application: return "Application";
    case SheetKind::Workbooks: return "Workbooks";
    case SheetKind::Workbook: return "Workbook";
    case SheetKind::Worksheet: return "Worksheet";
    case SheetKind::Range: return "Range";
  }
  return "?";
}

// A row or column number as the host reads it from the argument.
std::optional<std::int32_t> Index(const Variant& v, bool byReferenceAllowed) {
  if (const auto* i2 = v.Get<std::int16_t>()) return *i2;
  if (const auto* i4 = v.Get<std::int32_t>()) return *i4;
  if (const auto* ref = v.Get<automation::I2Ref>(); ref && byReferenceAllowed && ref->target) return *ref->target;
  return std::nullopt;
}

// Whether a value holds an object, at any depth: a cell never keeps one.
bool HoldsObject(const Variant& v) {
  if (v.Get<ObjectRef>()) return true;
  if (const auto* array = v.Get<automation::VariantArray>())
    for (const auto& e : array->elements)
      if (HoldsObject(e)) return true;
  if (const auto* matrix = v.Get<automation::Matrix>())
    for (const auto& e : matrix->elements)
      if (HoldsObject(e)) return true;
  return false;
}

// Excel's refusal to write a locked cell of a protected sheet: the VBA error
// 1004 as the exception of DISP_E_EXCEPTION.
automation::CallResult LockedCellRefusal() {
  return automation::CallResult(automation::Failure::Refused,
                                {automation::kDispEException, kSheetRefused,
                                 u"无法设置 Range 类的 Value 属性"});
}

// What the spreadsheet shows for an error value, by its code (scode
// 0x800A0000 + code); nothing for a code that is none of its errors.
std::optional<Text> ErrorText(std::int32_t scode) {
  switch (scode - static_cast<std::int32_t>(0x800A0000)) {
    case 2000: return Text(u"#NULL!");
    case 2007: return Text(u"#DIV/0!");
    case 2015: return Text(u"#VALUE!");
    case 2023: return Text(u"#REF!");
    case 2029: return Text(u"#NAME?");
    case 2036: return Text(u"#NUM!");
    case 2042: return Text(u"#N/A");
  }
  return std::nullopt;
}

// A column's letters A..XFD (any case) as its number, or nothing.
std::optional<std::int32_t> ColumnOfLetters(TextView letters) {
  if (letters.empty() || letters.size() > 3) return std::nullopt;
  std::int32_t column = 0;
  for (const char16_t ch : letters) {
    char16_t upper = ch;
    if (upper >= u'a' && upper <= u'z') upper = static_cast<char16_t>(upper - u'a' + u'A');
    if (upper < u'A' || upper > u'Z') return std::nullopt;
    column = column * 26 + (upper - u'A' + 1);
  }
  if (column > kSheetColumns) return std::nullopt;
  return column;
}

// One corner: [$]letters[$]digits, the row without a leading zero.
std::optional<CellAddress> ParseCorner(TextView text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == u'$') ++i;
  const std::size_t lettersBegin = i;
  while (i < text.size() && ((text[i] >= u'A' && text[i] <= u'Z') || (text[i] >= u'a' && text[i] <= u'z'))) ++i;
  const auto column = ColumnOfLetters(text.substr(lettersBegin, i - lettersBegin));
  if (!column) return std::nullopt;
  if (i < text.size() && text[i] == u'$') ++i;
  const TextView digits = text.substr(i);
  if (digits.empty() || digits.size() > 7 || digits[0] == u'0') return std::nullopt;
  std::int32_t row = 0;
  for (const char16_t ch : digits) {
    if (ch < u'0' || ch > u'9') return std::nullopt;
    row = row * 10 + (ch - u'0');
  }
  if (row > kSheetRows) return std::nullopt;
  return CellAddress{row, *column};
}

}  // namespace

std::optional<CellArea> ParseAreaAddress(TextView address) {
  const std::size_t colon = address.find(u':');
  if (colon == TextView::npos) {
    const auto cell = ParseCorner(address);
    if (!cell) return std::nullopt;
    return CellArea{*cell, *cell};
  }
  const auto a = ParseCorner(address.substr(0, colon));
  const auto b = ParseCorner(address.substr(colon + 1));  // a second colon fails here
  if (!a || !b) return std::nullopt;
  return CellArea{{std::min(a->row, b->row), std::min(a->column, b->column)},
                  {std::max(a->row, b->row), std::max(a->column, b->column)}};
}

class SheetObject final : public automation::Object {
 public:
  SheetObject(std::shared_ptr<SheetModel> model, SheetKind kind, std::uint64_t workbook = 0, std::uint64_t sheet = 0,
              CellAddress cell = {}, std::optional<CellAddress> last = std::nullopt)
      : model_(std::move(model)),
        kind_(kind),
        workbook_(workbook),
        sheet_(sheet),
        cell_(cell),
        last_(last.value_or(cell)) {}

  automation::CallResult Invoke(const Member& member, CallKind kind, std::span<Variant> args) override {
    return model_->session_->Run(CallSite::Invoke, KindName(kind_), member, kind, args, [&]() -> automation::CallResult {
      if (const auto failure = model_->faults_.Take()) return *failure;
      return Answer(member, kind, args);
    });
  }

  ObjectRef QueryInterface(const automation::Guid& iid) override {
    const std::array<Variant, 1> args{Variant(automation::FromUtf8(iid.ToString()))};
    const auto answer = model_->session_->Run(
        CallSite::QueryInterface, KindName(kind_), Member::Named("QueryInterface"), CallKind::Method, args,
        [&]() -> automation::CallResult {
          if (model_->faults_.gone) return automation::Failure::Gone;
          if (!Alive() || kind_ != SheetKind::Application) return std::nullopt;
          if (iid != hosts::Sheet().application.iid && iid != hosts::kDispatchIid) return std::nullopt;
          return Variant(std::make_shared<SheetObject>(model_, kind_));
        });
    return automation::AsObject(answer);
  }

 private:
  bool Alive() const {
    if (!model_->running_) return false;
    switch (kind_) {
      case SheetKind::Application:
      case SheetKind::Workbooks: return true;
      case SheetKind::Workbook: return model_->Workbook(workbook_) != nullptr;
      case SheetKind::Worksheet:
      case SheetKind::Range: return model_->Sheet(workbook_, sheet_) != nullptr;
    }
    return false;
  }

  bool Binds(const Member& member) const {
    if (member.binding == automation::Binding::ByName) return true;
    if (!member.owner) return false;
    // Another maker's likeness of an interface is named "<maker>.<Excel's
    // name>" and carries no identifier.
    const std::string_view owner = member.owner->name;
    const bool likeness = member.owner->iid == automation::Guid{} && owner.find('.') != std::string_view::npos;
    if (!SameName(likeness ? owner.substr(owner.find('.') + 1) : owner, KindName(kind_))) return false;
    return likeness || kind_ != SheetKind::Application || member.owner->iid == hosts::Sheet().application.iid;
  }

  automation::CallResult Answer(const Member& member, CallKind kind, std::span<Variant> args) {
    if (!Alive() || !Binds(member)) return std::nullopt;
    const auto exactly = [&](std::string_view name, CallKind want, std::size_t count) {
      return kind == want && args.size() == count && SameName(member.name, name);
    };
    SheetModel& m = *model_;

    switch (kind_) {
      case SheetKind::Application:
        if (exactly("Workbooks", CallKind::PropertyGet, 0))
          return Variant(std::make_shared<SheetObject>(model_, SheetKind::Workbooks));
        if (exactly("Name", CallKind::PropertyGet, 0)) return Variant(m.applicationName_);
        if (exactly("Version", CallKind::PropertyGet, 0)) return Variant(m.applicationVersion_);
        if (exactly("ActiveWorkbook", CallKind::PropertyGet, 0)) {
          if (!m.active_) return std::nullopt;
          return Variant(std::make_shared<SheetObject>(model_, SheetKind::Workbook, *m.active_));
        }
        return std::nullopt;

      case SheetKind::Workbooks:
        if (exactly("Count", CallKind::PropertyGet, 0)) return Variant(static_cast<std::int32_t>(m.workbooks_.size()));
        return std::nullopt;

      case SheetKind::Workbook:
        if (exactly("ActiveSheet", CallKind::PropertyGet, 0)) {
          const auto* book = m.Workbook(workbook_);
          if (!m.Sheet(workbook_, book->activeSheet)) return std::nullopt;
          return Variant(std::make_shared<SheetObject>(model_, SheetKind::Worksheet, workbook_, book->activeSheet));
        }
        return std::nullopt;

      case SheetKind::Worksheet:
        // Cells is a parameterless property: the whole sheet as a range.
        // Given (row, column) in the same call, they go to that range's
        // default member, as the spreadsheet's own dispatch applies them.
        if (exactly("Cells", CallKind::PropertyGet, 0))
          return Variant(std::make_shared<SheetObject>(model_, SheetKind::Range, workbook_, sheet_, CellAddress{}));
        if (exactly("Cells", CallKind::PropertyGet, 2)) return CellOf(args);
        // Range(address): one A1-style address of a cell or an area. A
        // single cell is the same range as Cells(row, column) gives.
        if (exactly("Range", CallKind::PropertyGet, 1)) {
          const auto* address = args[0].Get<Text>();
          if (!address) return std::nullopt;
          const auto area = ParseAreaAddress(*address);
          if (!area) return std::nullopt;
          return Variant(
              std::make_shared<SheetObject>(model_, SheetKind::Range, workbook_, sheet_, area->first, area->last));
        }
        // A worksheet has no SetFocus: the by-name lookup fails. The model
        // still notes which sheet was asked.
        if (SameName(member.name, "SetFocus")) {
          if (kind == CallKind::Method && args.empty())
            m.focus_.push_back({m.Workbook(workbook_)->name, m.Sheet(workbook_, sheet_)->name});
          return std::nullopt;
        }
        return std::nullopt;

      case SheetKind::Range: {
        auto& state = *m.Sheet(workbook_, sheet_);
        auto& cells = state.cells;
        const bool wholeSheet = cell_.row == 0;
        if ((SameName(member.name, "_Default") || SameName(member.name, "Item")) && args.size() == 2 &&
            (kind == CallKind::PropertyGet || kind == CallKind::Method)) {
          if (!wholeSheet) return std::nullopt;
          return CellOf(args);
        }
        if (wholeSheet) return std::nullopt;
        const bool oneCell = cell_ == last_;
        if (exactly("Value", CallKind::PropertyGet, 0)) {
          if (oneCell) return StoredValue(cells, cell_);
          // An area: its cells' values row by row, each as a get of that
          // cell alone gives it.
          const std::int32_t rows = last_.row - cell_.row + 1;
          const std::int32_t columns = last_.column - cell_.column + 1;
          automation::Matrix values{1, 1, rows, columns, {}};
          values.elements.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
          for (std::int32_t r = cell_.row; r <= last_.row; ++r)
            for (std::int32_t c = cell_.column; c <= last_.column; ++c)
              values.elements.push_back(StoredValue(cells, {r, c}));
          return Variant(std::move(values));
        }
        // Text is get only: a put, or a call with arguments, fails.
        if (exactly("Text", CallKind::PropertyGet, 0)) {
          std::optional<Text> first;
          for (std::int32_t r = cell_.row; r <= last_.row; ++r)
            for (std::int32_t c = cell_.column; c <= last_.column; ++c) {
              auto text = ShownText(state, {r, c});
              if (!text) return std::nullopt;
              if (!first) first = std::move(text);
              else if (*first != *text) return Variant(automation::Null{});
            }
          return Variant(std::move(*first));
        }
        if (exactly("Value", CallKind::PropertyPut, 1)) {
          if (oneCell) {
            auto write = WriteOf(state, cell_, args[0]);
            if (auto* refused = std::get_if<automation::CallResult>(&write)) return std::move(*refused);
            Store(state, cell_, std::move(std::get<CellWrite>(write)));
            return Variant();
          }
          // An area takes an array as the spreadsheet does (sheet_model.h):
          // the array's element (r, c) goes to the area's cell (r, c), a
          // cell beyond the array gets #N/A, an element beyond the area is
          // left out. Each element is read as a put of it to its cell alone
          // would read it; the first cell refused, row by row, fails the
          // whole put, and then no cell changes.
          const auto shape = ArrayShapeOf(args[0]);
          if (!shape) return std::nullopt;
          const std::int32_t areaRows = last_.row - cell_.row + 1;
          const std::int32_t areaColumns = last_.column - cell_.column + 1;
          // An array of one row or column over more of them: not modelled.
          if ((shape->rows == 1 && areaRows > 1) || (shape->columns == 1 && areaColumns > 1)) return std::nullopt;
          std::vector<std::pair<CellAddress, CellWrite>> writes;
          writes.reserve(static_cast<std::size_t>(areaRows) * static_cast<std::size_t>(areaColumns));
          for (std::int32_t r = 0; r < areaRows; ++r)
            for (std::int32_t c = 0; c < areaColumns; ++c) {
              const bool inside = r < shape->rows && c < shape->columns;
              Variant element = inside ? shape->elements[static_cast<std::size_t>(r) * static_cast<std::size_t>(shape->columns) +
                                                         static_cast<std::size_t>(c)]
                                       : Variant(automation::ErrorValue{kNotAvailable});
              const CellAddress at{cell_.row + r, cell_.column + c};
              auto write = WriteOf(state, at, std::move(element));
              if (auto* refused = std::get_if<automation::CallResult>(&write)) return std::move(*refused);
              writes.emplace_back(at, std::move(std::get<CellWrite>(write)));
            }
          for (auto& [at, write] : writes) Store(state, at, std::move(write));
          return Variant();
        }
        return std::nullopt;
      }
    }
    return std::nullopt;
  }

  // What a put of `value` to the cell `at` stores: a string read as typed
  // input, the integer kinds and singles as doubles, a by-reference integer
  // as the integer it points to; or the call's refusal (a locked cell of a
  // protected sheet, a formula that does not parse, an object anywhere in
  // the value).
  struct CellWrite {
    Variant value;
    std::optional<Text> formula;
  };
  std::variant<CellWrite, automation::CallResult> WriteOf(const SheetModel::SheetState& state, CellAddress at,
                                                          Variant value) const {
    if (state.protectedSheet && !state.unlocked.contains(at)) return LockedCellRefusal();
    if (HoldsObject(value)) return automation::CallResult(std::nullopt);
    if (const auto* ref = value.Get<automation::I2Ref>()) {
      if (!ref->target) return automation::CallResult(std::nullopt);
      value = Variant(*ref->target);
    }
    std::optional<Text> formula;
    if (const auto* typed = value.Get<Text>()) {
      auto read = ReadTypedInput(*typed, model_->currentYear_);
      if (!read) return automation::CallResult(std::nullopt);
      value = std::move(read->value);
      formula = std::move(read->formula);
    } else if (const auto* i2 = value.Get<std::int16_t>()) {
      value = Variant(static_cast<double>(*i2));
    } else if (const auto* i4 = value.Get<std::int32_t>()) {
      value = Variant(static_cast<double>(*i4));
    } else if (const auto* r4 = value.Get<float>()) {
      value = Variant(static_cast<double>(*r4));
    }
    return CellWrite{std::move(value), std::move(formula)};
  }

  // What a cell shows: the text set up for it, else its value's text as
  // the General format shows it; nothing when the value has none.
  std::optional<Text> ShownText(const SheetModel::SheetState& state, CellAddress at) const {
    if (const auto it = state.shown.find(at); it != state.shown.end()) return it->second;
    const Variant value = StoredValue(state.cells, at);
    if (const auto* error = value.Get<automation::ErrorValue>()) return ErrorText(error->scode);
    return model_->conversions_->VariantToText(value);
  }

  // The value an area's put takes as its array: a matrix (well formed), or
  // a one-dimensional array as one row; null for anything else.
  struct ArrayShape {
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    const std::vector<Variant>& elements;
  };
  static std::optional<ArrayShape> ArrayShapeOf(const Variant& value) {
    if (const auto* matrix = value.Get<automation::Matrix>()) {
      if (!matrix->WellFormed()) return std::nullopt;
      return ArrayShape{matrix->rows, matrix->columns, matrix->elements};
    }
    if (const auto* row = value.Get<automation::VariantArray>())
      return ArrayShape{1, static_cast<std::int32_t>(row->elements.size()), row->elements};
    return std::nullopt;
  }
  // #N/A, as the spreadsheet gives an error value (VT_ERROR).
  static constexpr std::int32_t kNotAvailable = static_cast<std::int32_t>(0x800A07FA);

  // Putting VT_EMPTY clears the cell.
  static void Store(SheetModel::SheetState& state, CellAddress at, CellWrite write) {
    state.formulas.erase(at);
    state.shown.erase(at);
    if (write.value.IsEmpty()) {
      state.cells.erase(at);
    } else {
      state.cells[at] = std::move(write.value);
      if (write.formula) state.formulas[at] = std::move(*write.formula);
    }
  }

  static Variant StoredValue(const std::map<CellAddress, Variant>& cells, CellAddress at) {
    const auto it = cells.find(at);
    return it == cells.end() ? Variant() : it->second;
  }

  // The cell at (row, column) of this sheet; rows and columns as the
  // spreadsheet takes them, within the sheet.
  std::optional<Variant> CellOf(std::span<Variant> args) {
    const auto row = Index(args[0], true);
    const auto column = Index(args[1], false);
    if (!row || !column || *row < 1 || *row > kSheetRows || *column < 1 || *column > kSheetColumns)
      return std::nullopt;
    return Variant(
        std::make_shared<SheetObject>(model_, SheetKind::Range, workbook_, sheet_, CellAddress{*row, *column}));
  }

  std::shared_ptr<SheetModel> model_;
  LiveObject live_{*model_->session_};
  SheetKind kind_;
  std::uint64_t workbook_;
  std::uint64_t sheet_;
  CellAddress cell_;  // a range's top-left cell; row 0 for the whole sheet
  CellAddress last_;  // its bottom-right cell, the same as cell_ for one cell
};

// ---------------------------------------------------------------------------

std::shared_ptr<SheetModel> SheetModel::Create(std::shared_ptr<Session> session) {
  return std::make_shared<SheetModel>(Key{}, std::move(session));
}

SheetModel::SheetModel(Key, std::shared_ptr<Session> session) : session_(std::move(session)) {
  if (!session_) throw std::invalid_argument("a spreadsheet model needs a session");
}

ObjectRef SheetModel::ApplicationObject() {
  if (!running_) return nullptr;
  return std::make_shared<SheetObject>(shared_from_this(), SheetKind::Application);
}

SheetModel::WorkbookState* SheetModel::Workbook(std::uint64_t id) {
  for (auto& b : workbooks_)
    if (b.id == id) return &b;
  return nullptr;
}

SheetModel::SheetState* SheetModel::Sheet(std::uint64_t workbook, std::uint64_t id) {
  auto* b = Workbook(workbook);
  if (!b) return nullptr;
  for (auto& s : b->sheets)
    if (s.id == id) return &s;
  return nullptr;
}

SheetModel::WorkbookState& SheetModel::RequireWorkbook(TextView name) {
  for (auto& b : workbooks_)
    if (SameName(TextView(b.name), name)) return b;
  throw std::invalid_argument("no workbook named " + automation::ToUtf8(name));
}

const SheetModel::WorkbookState& SheetModel::RequireWorkbook(TextView name) const {
  for (const auto& b : workbooks_)
    if (SameName(TextView(b.name), name)) return b;
  throw std::invalid_argument("no workbook named " + automation::ToUtf8(name));
}

const SheetModel::SheetState& SheetModel::RequireSheet(const WorkbookState& workbook, TextView name) {
  for (const auto& s : workbook.sheets)
    if (SameName(TextView(s.name), name)) return s;
  throw std::invalid_argument("no sheet named " + automation::ToUtf8(name));
}

void SheetModel::OpenWorkbook(TextView name, const std::vector<Text>& sheets) {
  for (const auto& b : workbooks_)
    if (SameName(TextView(b.name), name)) throw std::invalid_argument("a workbook named " + automation::ToUtf8(name) + " is open");
  if (sheets.empty()) throw std::invalid_argument("a workbook needs a sheet");
  WorkbookState book{nextId_++, Text(name), {}, 0};
  for (const auto& s : sheets) {
    for (const auto& other : book.sheets)
      if (SameName(TextView(other.name), TextView(s))) throw std::invalid_argument("two sheets named " + automation::ToUtf8(s));
    book.sheets.push_back({nextId_++, s, {}, {}, {}, false, {}});
  }
  book.activeSheet = book.sheets.front().id;
  workbooks_.push_back(std::move(book));
  active_ = workbooks_.back().id;
}

void SheetModel::ActivateWorkbook(TextView name) { active_ = RequireWorkbook(name).id; }

void SheetModel::ActivateSheet(TextView workbook, TextView sheet) {
  auto& book = RequireWorkbook(workbook);
  book.activeSheet = RequireSheet(book, sheet).id;
}

void SheetModel::CloseWorkbook(TextView name) {
  const std::uint64_t id = RequireWorkbook(name).id;
  std::erase_if(workbooks_, [&](const WorkbookState& b) { return b.id == id; });
  if (active_ == id) active_ = workbooks_.empty() ? std::nullopt : std::optional(workbooks_.back().id);
}

void SheetModel::Protect(TextView workbook, TextView sheet) {
  auto& book = RequireWorkbook(workbook);
  Sheet(book.id, RequireSheet(book, sheet).id)->protectedSheet = true;
}

void SheetModel::Unlock(TextView workbook, TextView sheet, CellAddress at) {
  auto& book = RequireWorkbook(workbook);
  Sheet(book.id, RequireSheet(book, sheet).id)->unlocked.insert(at);
}

void SheetModel::SetCell(TextView workbook, TextView sheet, CellAddress at, Variant value,
                         std::optional<Text> shown) {
  if (HoldsObject(value) || value.Get<automation::I2Ref>())
    throw std::invalid_argument("a cell holds no object or reference");
  auto& book = RequireWorkbook(workbook);
  auto& state = *Sheet(book.id, RequireSheet(book, sheet).id);
  auto& cells = state.cells;
  state.formulas.erase(at);
  state.shown.erase(at);
  if (shown) state.shown[at] = std::move(*shown);
  if (value.IsEmpty())
    cells.erase(at);
  else
    cells[at] = std::move(value);
}

std::vector<Text> SheetModel::WorkbookNames() const {
  std::vector<Text> names;
  for (const auto& b : workbooks_) names.push_back(b.name);
  return names;
}

std::optional<Text> SheetModel::ActiveWorkbookName() const {
  for (const auto& b : workbooks_)
    if (active_ == b.id) return b.name;
  return std::nullopt;
}

std::vector<Text> SheetModel::SheetNames(TextView workbook) const {
  std::vector<Text> names;
  for (const auto& s : RequireWorkbook(workbook).sheets) names.push_back(s.name);
  return names;
}

Text SheetModel::ActiveSheetName(TextView workbook) const {
  const auto& book = RequireWorkbook(workbook);
  for (const auto& s : book.sheets)
    if (s.id == book.activeSheet) return s.name;
  return Text();
}

Variant SheetModel::Cell(TextView workbook, TextView sheet, CellAddress at) const {
  const auto& cells = RequireSheet(RequireWorkbook(workbook), sheet).cells;
  const auto it = cells.find(at);
  return it == cells.end() ? Variant() : it->second;
}

std::map<CellAddress, Variant> SheetModel::Cells(TextView workbook, TextView sheet) const {
  return RequireSheet(RequireWorkbook(workbook), sheet).cells;
}

std::optional<Text> SheetModel::Formula(TextView workbook, TextView sheet, CellAddress at) const {
  const auto& formulas = RequireSheet(RequireWorkbook(workbook), sheet).formulas;
  const auto it = formulas.find(at);
  if (it == formulas.end()) return std::nullopt;
  return it->second;
}

}  // namespace zarnel::standin
