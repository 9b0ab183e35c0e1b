// The listeners of one source, called in the order they began to listen. A listener listens for as
// long as the Listening it was given lives: once that is gone, or stopped, its listener is never
// called again, also when that happens while the listeners are being called (a window closed by
// what an earlier listener did). A view that goes before its source therefore never hears from
// it after, and one that outlives its source is never called by anything.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

template <class... Args>
class ListenerList {
  public:
    using Listener = std::function<void(Args...)>;

  private:
    struct Entry {
        Listener listener;
        bool live = true;
    };
    struct Registry {
        // Each entry stays where it is while the list grows: a listener being called may make
        // another one listen.
        std::vector<std::unique_ptr<Entry>> entries;
        int calling = 0;  // calls under way: an entry that stops listening meanwhile stays put

        void drop_stopped() {
            if (calling == 0) {
                std::erase_if(entries,
                              [](const std::unique_ptr<Entry>& entry) { return !entry->live; });
            }
        }
    };

  public:
    class Listening {
      public:
        Listening() = default;
        Listening(Listening&& other) noexcept
            : registry_(std::move(other.registry_)), entry_(std::exchange(other.entry_, nullptr)) {}
        Listening& operator=(Listening&& other) noexcept {
            if (this != &other) {
                stop();
                registry_ = std::move(other.registry_);
                entry_ = std::exchange(other.entry_, nullptr);
            }
            return *this;
        }
        Listening(const Listening&) = delete;
        Listening& operator=(const Listening&) = delete;
        ~Listening() { stop(); }

        // The listener is never called again.
        void stop() noexcept {
            if (const std::shared_ptr<Registry> registry = registry_.lock(); registry && entry_) {
                entry_->live = false;
                registry->drop_stopped();
            }
            registry_.reset();
            entry_ = nullptr;
        }

      private:
        friend class ListenerList;
        Listening(std::weak_ptr<Registry> registry, Entry* entry)
            : registry_(std::move(registry)), entry_(entry) {}

        std::weak_ptr<Registry> registry_;
        Entry* entry_ = nullptr;
    };

    ListenerList() = default;
    // A copy of a source is another source: it begins with no listeners, and the listeners of
    // the one it was made from stay with that one.
    ListenerList(const ListenerList&) {}
    ListenerList(ListenerList&&) noexcept {}
    ListenerList& operator=(const ListenerList&) { return *this; }
    ListenerList& operator=(ListenerList&&) noexcept { return *this; }
    ~ListenerList() = default;

    // Adding a listener changes nothing the source holds: a source read through a const
    // reference is listened to all the same.
    [[nodiscard]] Listening add(Listener listener) const {
        if (!registry_) {
            registry_ = std::make_shared<Registry>();
        }
        registry_->entries.push_back(std::make_unique<Entry>(Entry{std::move(listener)}));
        return Listening(registry_, registry_->entries.back().get());
    }

    // Calls every listener that listens now; one that begins to listen meanwhile hears the next
    // call, not this one.
    void call(Args... args) const {
        if (!registry_) {
            return;
        }
        const std::shared_ptr<Registry> registry = registry_;
        // Also when a listener throws: the entries that stopped listening meanwhile go.
        struct Calling {
            Registry& of;
            ~Calling() {
                --of.calling;
                of.drop_stopped();
            }
        };
        ++registry->calling;
        const Calling calling{*registry};
        const std::size_t count = registry->entries.size();
        for (std::size_t i = 0; i < count; ++i) {
            Entry& entry = *registry->entries[i];
            if (entry.live) {
                entry.listener(args...);
            }
        }
    }

  private:
    mutable std::shared_ptr<Registry> registry_;
};
