// Any bytes in a journal's description: a state of the types this program writes, which it
// writes back as a description that reads as the same state; or the journal is unreadable.
#include <QByteArrayView>
#include <cstdint>
#include <cstdlib>

#include "journal/journal_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    try {
        const JournalState state =
            parse_journal_state(QByteArrayView(bytes, static_cast<qsizetype>(size)));
        const JournalState again = parse_journal_state(journal_state_json(state));
        if (again.began != state.began || again.saved != state.saved ||
            again.saved_events != state.saved_events || again.selections != state.selections ||
            again.events != state.events || again.sensors != state.sensors) {
            std::abort();
        }
    } catch (const JournalUnreadable&) {
    }
    return 0;
}
