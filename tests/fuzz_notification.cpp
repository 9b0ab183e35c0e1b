// Any bytes the radio delivers must come out as exactly one well-formed outcome, never a crash.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "measure/number_text.h"
#include "measure/reading.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view payload(reinterpret_cast<const char*>(bytes), size);
    // No try surrounds this call, so an exception that escapes it ends the run as a crash, just as
    // an abort does.
    const NotificationOutcome outcome = interpret_notification(payload);
    using Kind = NotificationOutcome::Kind;
    switch (outcome.kind) {
        case Kind::parse_failure:
            if (!std::string_view(outcome.failure_line).starts_with(PARSE_FAILURE_PREFIX)) {
                std::abort();
            }
            break;
        case Kind::reading: {
            const ReadingRecord& record = outcome.record;
            // A count of zero must not come out as a reading, and a comma may not stand in the
            // pressure level; isfinite refuses NaN as well as the infinities.
            if (record.sensor_data == 0 || !std::isfinite(record.total_capacitance_pf) ||
                outcome.value_text.empty() || outcome.raw_text.empty() ||
                record.pressure_level.view().find(',') != std::string_view::npos) {
                std::abort();
            }
            // A negative count gives the same capacitance as its magnitude.
            if (record.sensor_data != INT64_MIN &&
                skin_capacitance(-record.sensor_data) != record.total_capacitance_pf) {
                // INT64_MIN is left out of this comparison because its negation does not fit
                // std::int64_t, and signed overflow is undefined.
                std::abort();
            }
            break;
        }
        // These two kinds have no contents checked here; returning without a crash is enough.
        case Kind::dropped:
        case Kind::notice:
            break;
    }
    return 0;
}
