// Whole transfers, both directions and both editions, against hosts whose
// every answer comes from the fuzzer: any value of any type and shape
// (arrays of any rank, bounds and length, strings with NULs and lone
// surrogates, by-reference values, nested arrays), objects, enumerators,
// refusals, busy answers, a host that goes or does not answer, written into
// out parameters too. Whatever reads a host's answer meets them here: the
// picks, the counts, the extents, the view, the strings and values, the
// areas' arrays, the kinds of the texts, the diagnostic lines, and the
// lines and polylines a table is read from.
#include <chrono>
#include <cstdlib>
#include <memory>

#include "app/commands.h"
#include "app/edition_profiles.h"
#include "testing/headless/headless_window.h"
#include "fuzz/fuzz_input.h"
#include "automation/conversions.h"
#include "automation/object.h"
#include "hosts/diagnostics.h"
#include "grid/line_segments.h"
#include "hosts/cad_generation.h"
#include "hosts/cad_host.h"
#include "hosts/host_calls.h"

namespace zarnel::fuzz {
namespace {

using automation::CallResult;
using automation::Failure;
using automation::Variant;

// The answers, in the order the calls come; the host has gone once they run out.
struct Script {
  Script(const std::uint8_t* data, std::size_t size) : in(data, size) {}
  FuzzedDataProvider in;
  ValueCells cells;
};

class HostileEnumerator;

class HostileObject final : public automation::Object, public std::enable_shared_from_this<HostileObject> {
 public:
  explicit HostileObject(std::shared_ptr<Script> script) : script_(std::move(script)) {}

  CallResult Invoke(const automation::Member&, automation::CallKind, std::span<Variant> args) override {
    FuzzedDataProvider& in = script_->in;
    if (in.remaining_bytes() == 0) return Failure::Gone;
    switch (in.ConsumeIntegralInRange<int>(0, 11)) {
      case 0: return CallResult(Failure::Refused, {in.ConsumeIntegral<std::int32_t>(), in.ConsumeIntegral<std::int32_t>(),
                                                   CodeUnits(in, 16)});
      case 1: return Failure::Busy;
      case 2: return Failure::Gone;
      case 3: return Failure::Unanswered;
      case 4:
      case 5:
      case 6: return Variant(automation::ObjectRef(std::make_shared<HostileObject>(script_)));
      case 7: return Variant(Enumerator());
      default:
        for (Variant& arg : args)
          if (const auto* out = arg.Get<automation::VariantRef>(); out && out->target && in.ConsumeBool())
            *out->target = AnyValue(in, script_->cells);
        return AnyValue(in, script_->cells);
    }
  }

  automation::ObjectRef QueryInterface(const automation::Guid&) override {
    FuzzedDataProvider& in = script_->in;
    if (in.remaining_bytes() == 0 || in.ConsumeIntegralInRange<int>(0, 7) == 0) return nullptr;
    return shared_from_this();
  }

 private:
  automation::EnumeratorRef Enumerator();
  std::shared_ptr<Script> script_;
};

class HostileEnumerator final : public automation::Enumerator {
 public:
  explicit HostileEnumerator(std::shared_ptr<Script> script) : script_(std::move(script)) {}

  CallResult Next(std::uint32_t count) override {
    FuzzedDataProvider& in = script_->in;
    if (in.remaining_bytes() == 0) return Failure::Gone;
    switch (in.ConsumeIntegralInRange<int>(0, 5)) {
      case 0: return Failure::Refused;
      case 1: return AnyValue(in, script_->cells);
      default: {
        // Up to `count` members, or more than asked.
        automation::VariantArray batch{in.ConsumeBool() ? 0 : in.ConsumeIntegral<std::int32_t>(), {}};
        const auto most = static_cast<std::size_t>(count) + 2;
        for (std::size_t n = in.ConsumeIntegralInRange<std::size_t>(0, most); n > 0 && in.remaining_bytes() > 0; --n)
          batch.elements.push_back(in.ConsumeBool() ? Variant(automation::ObjectRef(std::make_shared<HostileObject>(script_)))
                                                    : AnyValue(in, script_->cells));
        return Variant(std::move(batch));
      }
    }
  }
  bool Reset() override { return script_->in.remaining_bytes() > 0 && script_->in.ConsumeBool(); }
  automation::EnumeratorRef Clone() override { return nullptr; }

 private:
  std::shared_ptr<Script> script_;
};

automation::EnumeratorRef HostileObject::Enumerator() { return std::make_shared<HostileEnumerator>(script_); }

class HostileRuntime final : public automation::Runtime {
 public:
  explicit HostileRuntime(std::shared_ptr<Script> script) : script_(std::move(script)) {}
  automation::ObjectRef GetActiveObject(automation::TextView) override {
    FuzzedDataProvider& in = script_->in;
    if (in.remaining_bytes() == 0 || in.ConsumeIntegralInRange<int>(0, 15) == 0) return nullptr;
    return std::make_shared<HostileObject>(script_);
  }

 private:
  std::shared_ptr<Script> script_;
};

// A clock that only pretends to wait, so that a busy host costs no time.
class PretendClock final : public hosts::WaitClock {
 public:
  std::chrono::steady_clock::time_point Now() override { return now_; }
  void Pause(std::chrono::milliseconds length) override { now_ += length; }

 private:
  std::chrono::steady_clock::time_point now_{};
};

// The diagnostic log, on: every line is made, none kept.
class Lines final : public hosts::Diagnostics {
 public:
  bool On() override { return true; }
  void Write(std::string_view line) override { written += line.size(); }
  std::size_t written = 0;
};

}  // namespace
}  // namespace zarnel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarnel;
  if (size < 2) return 0;
  // The first bytes set up the user's side; the rest are the hosts' answers.
  const std::uint8_t setup = data[0], fields = data[1];
  auto script = std::make_shared<fuzz::Script>(data + 2, size - 2);
  const auto& profile = (setup & 1) ? app::ZarnelProfile() : app::Zarnel2004Profile();
  const auto direction = (setup & 2) ? transfer::Direction::SheetToDrawing : transfer::Direction::DrawingToSheet;
  {
    fuzz::HostileRuntime runtime(script);
    static const automation::PortableConversions conversions;
    app::HeadlessWindow window(std::u16string(profile.ApplicationName));
    window.TypeColumnCount(std::u16string(1, static_cast<char16_t>(u'1' + (fields & 3))));
    window.TypeFirstRow(std::u16string(1, static_cast<char16_t>(u'1' + ((fields >> 2) & 7))));
    window.SetOptions(
        transfer::TransferOptions{(setup & 4) != 0, (setup & 8) != 0, (setup & 16) != 0, (setup & 64) != 0});
    window.AnswerRetries({(setup & 32) != 0});
    fuzz::PretendClock clock;
    fuzz::Lines lines;
    app::Commands commands(window, profile, runtime, conversions);
    commands.UseWaitClock(&clock);
    commands.UseDiagnostics(&lines);
    commands.TransferClicked(direction);
    // The window always comes back, unless no CAD application could be reached.
    if (!window.Ended() && !window.Visible()) std::abort();
    if (window.Ended()) return 0;
    commands.TransferClicked(direction == transfer::Direction::DrawingToSheet ? transfer::Direction::SheetToDrawing
                                                                              : transfer::Direction::DrawingToSheet);
    if (!window.Ended() && !window.Visible()) std::abort();
    // A table's lines read from a selection of such a host.
    hosts::BusyPolicy busy;
    busy.clock = &clock;
    hosts::CadHost cad(runtime, (setup & 1) ? hosts::Cad2000() : hosts::Cad2004(), std::move(busy));
    static_cast<void>(grid::GatherLineSegments(cad, std::make_shared<fuzz::HostileObject>(script)));
  }
  return 0;
}
