// What the fuzz targets make of libFuzzer's bytes: UTF-16 texts of any code
// units, valid ones, and automation values of any type and shape.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "automation/variant.h"

namespace zarnel::fuzz {

// Every two bytes one code unit, low byte first (an odd byte at the end is
// one code unit too): unpaired surrogates, NULs and all.
inline automation::Text CodeUnits(const std::uint8_t* data, std::size_t size) {
  automation::Text text;
  text.reserve(size / 2 + 1);
  for (std::size_t i = 0; i < size; i += 2)
    text.push_back(static_cast<char16_t>(data[i] | (i + 1 < size ? data[i + 1] << 8 : 0)));
  return text;
}

inline automation::Text CodeUnits(FuzzedDataProvider& in, std::size_t most) {
  const auto bytes = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, most * 2));
  return CodeUnits(bytes.data(), bytes.size());
}

// The text with every unpaired surrogate replaced by U+FFFD: valid UTF-16.
inline automation::Text Valid(automation::TextView text) {
  automation::Text out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const char16_t c = out[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < out.size() && out[i + 1] >= 0xDC00 && out[i + 1] <= 0xDFFF) {
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      out[i] = u'\uFFFD';
    }
  }
  return out;
}

// The texts' line breaks as a cell has them: CR LF and a lone CR as LF.
inline automation::Text LineFeeds(automation::TextView text) {
  automation::Text out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r') {
      out.push_back(u'\n');
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// An automation value of any kind the layer carries, arrays and matrices of
// any bounds and element counts (well formed or not), nested to `depth`. By
// reference values point into `cells`, which outlives them, or nowhere.
struct ValueCells {
  std::vector<std::unique_ptr<std::int16_t>> integers;
  std::vector<std::unique_ptr<automation::Variant>> variants;
};

inline automation::Variant AnyValue(FuzzedDataProvider& in, ValueCells& cells, int depth = 3) {
  using automation::Variant;
  const auto count = [&](std::size_t most) { return in.ConsumeIntegralInRange<std::size_t>(0, most); };
  switch (in.ConsumeIntegralInRange<int>(0, 21)) {
    case 0: return Variant();
    case 1: return Variant(automation::Null{});
    case 2: return Variant(in.ConsumeIntegral<std::int16_t>());
    case 3: return Variant(in.ConsumeIntegral<std::int32_t>());
    case 4: {
      const auto bits = in.ConsumeIntegral<std::uint32_t>();
      float f;
      static_assert(sizeof f == sizeof bits);
      __builtin_memcpy(&f, &bits, sizeof f);
      return Variant(f);
    }
    case 5: {
      const auto bits = in.ConsumeIntegral<std::uint64_t>();
      double d;
      __builtin_memcpy(&d, &bits, sizeof d);
      return Variant(d);
    }
    case 6: return Variant(automation::Currency{in.ConsumeIntegral<std::int64_t>()});
    case 7: {
      const auto bits = in.ConsumeIntegral<std::uint64_t>();
      double d;
      __builtin_memcpy(&d, &bits, sizeof d);
      return Variant(automation::Date{d});
    }
    case 8:
    case 9: return Variant(CodeUnits(in, 64));
    case 10: return Variant(automation::ErrorValue{in.ConsumeIntegral<std::int32_t>()});
    case 11: return Variant(in.ConsumeBool());
    case 12:
      return Variant(automation::Decimal{in.ConsumeIntegral<std::uint8_t>(), in.ConsumeBool(),
                                         in.ConsumeIntegral<std::uint32_t>(), in.ConsumeIntegral<std::uint64_t>()});
    case 13: {
      if (in.ConsumeBool()) return Variant(automation::I2Ref{nullptr});
      cells.integers.push_back(std::make_unique<std::int16_t>(in.ConsumeIntegral<std::int16_t>()));
      return Variant(automation::I2Ref{cells.integers.back().get()});
    }
    case 14: {
      if (depth <= 0 || in.ConsumeBool()) return Variant(automation::VariantRef{nullptr});
      cells.variants.push_back(std::make_unique<Variant>(AnyValue(in, cells, depth - 1)));
      return Variant(automation::VariantRef{cells.variants.back().get()});
    }
    case 15: {
      automation::Array<double> a{in.ConsumeIntegral<std::int32_t>(), {}};
      for (std::size_t n = count(8); n > 0; --n) {
        const auto bits = in.ConsumeIntegral<std::uint64_t>();
        double d;
        __builtin_memcpy(&d, &bits, sizeof d);
        a.elements.push_back(in.ConsumeBool() ? d : static_cast<double>(in.ConsumeIntegral<std::int16_t>()));
      }
      return Variant(std::move(a));
    }
    case 16: {
      automation::Array<std::int16_t> a{in.ConsumeIntegral<std::int32_t>(), {}};
      for (std::size_t n = count(8); n > 0; --n) a.elements.push_back(in.ConsumeIntegral<std::int16_t>());
      return Variant(std::move(a));
    }
    case 17:
    case 18: {
      automation::VariantArray a{in.ConsumeBool() ? 0 : in.ConsumeIntegral<std::int32_t>(), {}};
      if (depth > 0)
        for (std::size_t n = count(6); n > 0; --n) a.elements.push_back(AnyValue(in, cells, depth - 1));
      return Variant(std::move(a));
    }
    case 19:
    case 20: {
      automation::Matrix m;
      m.rowLowerBound = in.ConsumeBool() ? 1 : in.ConsumeIntegral<std::int32_t>();
      m.columnLowerBound = in.ConsumeBool() ? 1 : in.ConsumeIntegral<std::int32_t>();
      m.rows = in.ConsumeBool() ? in.ConsumeIntegralInRange<std::int32_t>(0, 4) : in.ConsumeIntegral<std::int32_t>();
      m.columns = in.ConsumeBool() ? in.ConsumeIntegralInRange<std::int32_t>(0, 4) : in.ConsumeIntegral<std::int32_t>();
      if (depth > 0)
        for (std::size_t n = count(16); n > 0; --n) m.elements.push_back(AnyValue(in, cells, depth - 1));
      return Variant(std::move(m));
    }
    default: return Variant(automation::EnumeratorRef{});
  }
}

}  // namespace zarnel::fuzz
