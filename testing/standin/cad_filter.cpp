#include "testing/standin/cad_filter.h"

#include <algorithm>
#include <cmath>

#include "testing/standin/cad_model.h"

namespace zarnel::standin {

using automation::Array;
using automation::Variant;
using automation::VariantArray;

namespace {

// The group codes the filter understands.
constexpr std::int16_t kTypeCode = 0;
constexpr std::int16_t kLayerCode = 8;
constexpr std::int16_t kPointCode = 10;
constexpr std::int16_t kSpaceCode = 67;
constexpr std::int16_t kLayoutCode = 410;
constexpr std::int16_t kOperatorCode = -4;

// The parts of one VT_BSTR of filter data, split at each comma.
std::vector<automation::TextView> Parts(automation::TextView list) {
  std::vector<automation::TextView> parts;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(u',', start);
    if (end == automation::TextView::npos) end = list.size();
    parts.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The names of a type or layer list: its parts, the spaces around each
// dropped.
std::vector<std::u16string> Names(automation::TextView list) {
  std::vector<std::u16string> names;
  for (automation::TextView name : Parts(list)) {
    while (!name.empty() && name.front() == u' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == u' ') name.remove_suffix(1);
    names.emplace_back(name);
  }
  return names;
}

std::optional<std::int32_t> Integer(const Variant& v) {
  if (const auto* i2 = v.Get<std::int16_t>()) return *i2;
  if (const auto* i4 = v.Get<std::int32_t>()) return *i4;
  return std::nullopt;
}

}  // namespace

std::optional<std::array<SelectionFilter::Relation, 3>> SelectionFilter::ReadRelations(const std::u16string& text) {
  const auto parts = Parts(text);
  if (parts.size() != 3) return std::nullopt;
  std::array<Relation, 3> relations{};
  for (std::size_t i = 0; i < 3; ++i) {
    const automation::TextView p = parts[i];
    if (p == u"*") relations[i] = Relation::Any;
    else if (p == u"=") relations[i] = Relation::Equal;
    else if (p == u"!=" || p == u"/=" || p == u"<>") relations[i] = Relation::NotEqual;
    else if (p == u"<") relations[i] = Relation::Less;
    else if (p == u"<=") relations[i] = Relation::LessOrEqual;
    else if (p == u">") relations[i] = Relation::Greater;
    else if (p == u">=") relations[i] = Relation::GreaterOrEqual;
    else return std::nullopt;
  }
  return relations;
}

bool SelectionFilter::Holds(Relation relation, double entity, double filter) {
  switch (relation) {
    case Relation::Any: return true;
    case Relation::Equal: return entity == filter;
    case Relation::NotEqual: return entity != filter;
    case Relation::Less: return entity < filter;
    case Relation::LessOrEqual: return entity <= filter;
    case Relation::Greater: return entity > filter;
    case Relation::GreaterOrEqual: return entity >= filter;
  }
  return false;
}

std::optional<SelectionFilter> SelectionFilter::Read(const Variant* typesArg, const Variant* dataArg) {
  if ((typesArg == nullptr) != (dataArg == nullptr)) return std::nullopt;
  SelectionFilter filter;
  if (!typesArg) return filter;
  const auto* types = typesArg->Get<Array<std::int16_t>>();
  const auto* data = dataArg->Get<VariantArray>();
  if (!types || !data || types->elements.size() != data->elements.size()) return std::nullopt;

  // The relations that a -4 gave for the entry after it.
  constexpr std::array<Relation, 3> kEquality{Relation::Equal, Relation::Equal, Relation::Equal};
  bool pending = false;
  std::array<Relation, 3> relations = kEquality;
  for (std::size_t i = 0; i < types->elements.size(); ++i) {
    const std::int16_t code = types->elements[i];
    const Variant& value = data->elements[i];
    if (code == kOperatorCode) {
      const auto* text = value.Get<automation::Text>();
      if (pending || !text) return std::nullopt;
      const auto read = ReadRelations(*text);
      if (!read) return std::nullopt;
      relations = *read;
      pending = true;
      continue;
    }
    if (code == kPointCode) {
      const auto* point = value.Get<Array<double>>();
      if (!point || point->elements.size() != 3) return std::nullopt;
      PointTest test;
      test.relations = relations;
      for (std::size_t k = 0; k < 3; ++k) {
        if (!std::isfinite(point->elements[k])) return std::nullopt;
        test.value[k] = point->elements[k];
      }
      filter.points_.push_back(test);
      pending = false;
      relations = kEquality;
      continue;
    }
    // An operator applies to a point only.
    if (pending) return std::nullopt;
    switch (code) {
      case kTypeCode: {
        const auto* text = value.Get<automation::Text>();
        if (!text) return std::nullopt;
        std::vector<std::string> names;
        for (const auto& n : Names(*text)) names.push_back(automation::ToUtf8(n));
        filter.types_.push_back(std::move(names));
        break;
      }
      case kLayerCode: {
        const auto* text = value.Get<automation::Text>();
        if (!text) return std::nullopt;
        filter.layers_.push_back(Names(*text));
        break;
      }
      case kLayoutCode: {
        const auto* text = value.Get<automation::Text>();
        if (!text) return std::nullopt;
        filter.layouts_.push_back(Names(*text));
        break;
      }
      case kSpaceCode: {
        const auto space = Integer(value);
        if (!space) return std::nullopt;
        filter.spaces_.push_back(*space);
        break;
      }
      default: return std::nullopt;
    }
  }
  // A -4 at the end has no entry to apply to.
  if (pending) return std::nullopt;
  return filter;
}

bool SelectionFilter::Passes(const Entity& entity) const {
  const auto anyName = [](const auto& names, const auto& name) {
    return std::any_of(names.begin(), names.end(), [&](const auto& n) { return SameName(n, name); });
  };
  for (const auto& names : types_)
    if (!anyName(names, std::string_view(entity.typeName))) return false;
  for (const auto& names : layers_)
    if (!anyName(names, automation::TextView(entity.layer))) return false;
  // Model space 0, paper space 1.
  const std::int32_t space = entity.space.empty() ? 0 : 1;
  for (const std::int32_t wanted : spaces_)
    if (wanted != space) return false;
  const automation::TextView layout = entity.space.empty() ? automation::TextView(u"Model") : entity.space;
  for (const auto& names : layouts_)
    if (!anyName(names, layout)) return false;
  const std::array<double, 3> at{entity.x, entity.y, 0.0};
  for (const PointTest& test : points_)
    for (std::size_t k = 0; k < 3; ++k)
      if (!Holds(test.relations[k], at[k], test.value[k])) return false;
  return true;
}

}  // namespace zarnel::standin
