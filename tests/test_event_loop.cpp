// The pass semantics of the event loop and the 100 ms pump that drives it.
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "async/event_loop.h"
#include "async/pending.h"
#include "async/task.h"
#include "support/app_harness.h"

namespace {

// Each step resolves its Pending before awaiting it, yet the co_await still gives up the rest of
// the pass. Spawned alone, the task therefore needs four passes: they append 1, 2, 3 and, after
// the last wait, 4. The task keeps a reference to trace, so the caller's vector must outlive it.
Task<> three_steps(std::vector<int>& trace) {
    for (int step = 1; step <= 3; ++step) {
        trace.push_back(step);
        Pending<> wait(EventLoop::current());
        wait.resolve();
        co_await wait;
    }
    trace.push_back(4);
}

// The failure is stored in the Pending and thrown again at the co_await, inside this coroutine. It
// then leaves through the Task<int> to whoever awaits that, so no int is ever returned.
Task<int> failing_step() {
    Pending<int> wait(EventLoop::current());
    wait.reject(std::make_exception_ptr(std::runtime_error("link fell over")));
    co_return co_await wait;
}

// The handler sits one coroutine above the throw, so seen is filled only if the exception keeps
// its type and text across the co_await of a Task.
Task<> catches_failure(QString& seen) {
    try {
        co_await failing_step();
    } catch (const std::runtime_error& error) {
        seen = QString::fromUtf8(error.what());
    }
}

// Nothing here catches the error, so it leaves the outermost task, where no awaiter is left to
// receive it.
Task<> escapes_failure() {
    co_await failing_step();
}

// The Pending is taken by value, but a copy shares its result with the caller's object: resolving
// the caller's one would wake this task if its loop were still there.
Task<> waits_forever(Pending<> never, bool& resumed) {
    co_await never;
    resumed = true;
}

// Several of these tasks can hold copies of one Pending. Each co_await has to yield the whole
// vector, so one awaiter must not empty it for the next.
Task<> takes_value(Pending<std::vector<int>> pending, std::vector<std::vector<int>>& seen) {
    seen.push_back(co_await pending);
}

// Counts line feeds, so text after the last one is not counted as a line.
int line_count(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

class EventLoopTest : public QObject {
    Q_OBJECT

  private slots:
    void pass_runs_exactly_what_was_queued_before_it() {
        EventLoop loop;
        std::vector<std::string> trace;
        loop.post([&] {
            trace.push_back("a");
            // Posted while the pass is running, this callback has to wait for the next pass. If a
            // pass drained the queue until it was empty, a callback that reposts itself would
            // never let the pass end.
            loop.post([&] { trace.push_back("queued by a"); });
        });
        loop.post([&] { trace.push_back("b"); });
        loop.run_one_pass();
        QCOMPARE(trace, (std::vector<std::string>{"a", "b"}));
        loop.run_one_pass();
        QCOMPARE(trace, (std::vector<std::string>{"a", "b", "queued by a"}));
        // A pass over an empty queue is allowed and runs nothing again, so the trace stays at
        // three entries.
        loop.run_one_pass();
        QCOMPARE(trace.size(), std::size_t{3});
    }

    void spawned_task_and_posted_callbacks_keep_queue_order() {
        EventLoop loop;
        std::vector<int> trace;
        loop.post([&] { trace.push_back(0); });
        // The lambda captures nothing and takes the trace as a parameter on purpose. The closure
        // is a temporary that is gone after this statement, while the coroutine body first runs in
        // the later pass, so captures would dangle by then.
        loop.spawn([](std::vector<int>& out) -> Task<> {
            out.push_back(1);
            co_return;
        }(trace));
        loop.post([&] { trace.push_back(2); });
        QCOMPARE(trace.size(), std::size_t{0});  // spawning runs nothing yet
        loop.run_one_pass();
        QCOMPARE(trace, (std::vector<int>{0, 1, 2}));
    }

    void three_step_task_advances_one_step_per_pass() {
        // The task has to run on the current loop because three_steps ties its waits to
        // EventLoop::current(); a separate local loop would not be the one that resumes it.
        auto loop = EventLoop::current();
        std::vector<int> trace;
        loop->spawn(three_steps(trace));
        loop->run_one_pass();
        QCOMPARE(trace, (std::vector<int>{1}));
        loop->run_one_pass();
        QCOMPARE(trace, (std::vector<int>{1, 2}));
        loop->run_one_pass();
        QCOMPARE(trace, (std::vector<int>{1, 2, 3}));
        loop->run_one_pass();
        QCOMPARE(trace, (std::vector<int>{1, 2, 3, 4}));
        QCOMPARE(loop->queued(), std::size_t{0});
    }

    void post_from_other_threads_arrives_in_order() {
        EventLoop loop;
        std::vector<int> trace;
        std::thread poster([&] {
            for (int i = 0; i < 1000; ++i) {
                // The index is captured by value because i changes while the callbacks wait. The
                // callbacks run in the pass on the test's thread, so trace needs no lock.
                loop.post([&trace, i] { trace.push_back(i); });
            }
        });
        // Joining first means all 1000 callbacks are queued before the pass begins, so one pass
        // has to run them all.
        poster.join();
        loop.run_one_pass();
        QCOMPARE(trace.size(), std::size_t{1000});
        QVERIFY(std::is_sorted(trace.begin(), trace.end()));
    }

    // A thread that posts through a poster holds the queue, not the loop: the loop goes when its
    // owner lets it go, and what is posted afterwards is let go, never run.
    void a_poster_outliving_its_loop_posts_into_nothing() {
        auto loop = std::make_shared<EventLoop>();
        const std::weak_ptr<EventLoop> seen = loop;
        const EventLoop::Poster poster = loop->poster();
        bool ran = false;
        // The use count of held shows whether a callback still exists: each queued lambda owns a
        // copy, so a count of 1 means that no callback is left anywhere.
        auto held = std::make_shared<int>(0);
        poster.post([&ran, held] { ran = true; });
        loop->run_one_pass();
        QVERIFY(ran);

        ran = false;
        poster.post([&ran, held] { ran = true; });  // queued, never run: the loop goes first
        loop.reset();
        // The poster is still alive here, so an expired weak pointer proves that it does not own
        // the loop.
        QVERIFY(seen.expired());
        QCOMPARE(held.use_count(), 1L);
        // With the loop gone the callback is destroyed instead of being stored, so the count is
        // back at 1 as soon as post returns.
        poster.post([&ran, held] { ran = true; });
        QCOMPARE(held.use_count(), 1L);
        QVERIFY(!ran);
    }

    void failing_callback_is_reported_and_the_pass_goes_on() {
        EventLoop loop;
        std::ostringstream errors;
        loop.set_error_stream(errors);
        bool later_ran = false;
        // The exception must stop at this callback. If it left run_one_pass, the second callback
        // would not run and the test itself would fail.
        loop.post([] { throw std::runtime_error("bad callback"); });
        loop.post([&] { later_ran = true; });
        loop.run_one_pass();
        QVERIFY(later_ran);
        QCOMPARE(QString::fromStdString(errors.str()),
                 QStringLiteral("Exception in callback: bad callback\n"));
    }

    void failure_propagates_through_co_await() {
        auto loop = EventLoop::current();
        QString seen;
        loop->spawn(catches_failure(seen));
        // Three passes leave room for the start, the wait and the way back through both
        // coroutines; a pass with nothing queued does no harm.
        for (int i = 0; i < 3; ++i) {
            loop->run_one_pass();
        }
        QCOMPARE(seen, QStringLiteral("link fell over"));
    }

    void failure_escaping_a_task_is_reported_on_the_error_stream() {
        auto loop = EventLoop::current();
        std::ostringstream errors;
        loop->set_error_stream(errors);
        loop->spawn(escapes_failure());
        for (int i = 0; i < 3; ++i) {
            loop->run_one_pass();
        }
        QCOMPARE(QString::fromStdString(errors.str()),
                 QStringLiteral("Task exception was never retrieved: link fell over\n"));
    }

    void nested_pass_is_refused() {
        EventLoop loop;
        std::ostringstream errors;
        loop.set_error_stream(errors);
        bool refused = false;
        loop.post([&] {
            try {
                // The inner call throws std::logic_error, which is caught inside the callback so
                // that the outer pass can finish normally.
                loop.run_one_pass();
            } catch (const std::logic_error&) {
                refused = true;
            }
        });
        loop.run_one_pass();
        QVERIFY(refused);
        // The refusal must not leave the loop marked as busy, or every later pass would be refused
        // too.
        QVERIFY(!loop.in_pass());
    }

    void pending_task_is_freed_with_its_loop_and_never_resumed() {
        bool resumed = false;
        // The optional lets the Pending be built on a loop that lives in the inner block and still
        // outlive that loop.
        std::optional<Pending<>> never;
        {
            auto loop = std::make_shared<EventLoop>();
            never.emplace(loop);
            loop->spawn(waits_forever(*never, resumed));
            // This pass brings the task to its co_await, so that the loop is destroyed with a
            // suspended coroutine and not merely with one that has not started.
            loop->run_one_pass();
        }
        never->resolve();  // its waiter is gone with the loop
        QVERIFY(!resumed);
    }

    // Two operations waiting on one result (two asks for one close) both hear of it, each once,
    // in the order they began to wait, each with the whole value.
    void every_awaiter_of_a_pending_resumes_once() {
        auto loop = EventLoop::current();
        Pending<std::vector<int>> result(loop);
        std::vector<std::vector<int>> seen;
        loop->spawn(takes_value(result, seen));
        loop->spawn(takes_value(result, seen));
        // Both tasks must reach their co_await before the result is set, or this would test late
        // awaiters instead of waiting ones.
        loop->run_one_pass();
        result.resolve({1, 2, 3});
        result.resolve({4});  // completes once
        loop->run_one_pass();
        loop->run_one_pass();
        QCOMPARE(seen, (std::vector<std::vector<int>>{{1, 2, 3}, {1, 2, 3}}));
        loop->spawn(takes_value(result, seen));  // a late awaiter gets it too
        loop->run_one_pass();
        loop->run_one_pass();
        QCOMPARE(seen.size(), 3u);
    }

    void pending_without_a_loop_is_refused() {
        std::weak_ptr<EventLoop> gone;
        {
            auto loop = std::make_shared<EventLoop>();
            gone = loop;
        }
        // The weak pointer has already expired, so the constructor itself throws, rather than a
        // later await that could never be resumed.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, Pending<>{gone});
    }

    void pump_runs_nothing_before_its_first_tick() {
        AppHarness harness;
        harness.click("connect_button");  // pressed within the first 100 ms
        QCOMPARE(harness.status(), QStringLiteral("Status: Disconnected"));
        QCOMPARE(harness.ble->scans, 0);
        harness.pass();
        QCOMPARE(harness.status(), QStringLiteral("Status: Connecting"));
        QCOMPARE(harness.ble->scans, 1);
    }

    void pump_rearms_a_single_shot_timer_after_every_pass() {
        AppHarness harness;
        auto* timer = harness.app->findChild<QTimer*>(QStringLiteral("pump_timer"));
        QVERIFY(timer);
        QVERIFY(timer->isSingleShot());
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 100);
        // The timer is stopped by hand so that an active timer after the pass can only have been
        // started by that pass. A single-shot timer that is not started again would end the
        // pumping for good.
        timer->stop();
        harness.pass();
        QVERIFY(timer->isActive());

        // The real timer keeps ticking: a posted callback runs without any help from the test.
        bool ran = false;
        harness.app->loop->post([&] { ran = true; });
        QTRY_VERIFY_WITH_TIMEOUT(ran, 2000);
    }

    void tick_during_a_pass_writes_one_error_line_and_rearms() {
        AppHarness harness;
        auto* timer = harness.app->findChild<QTimer*>(QStringLiteral("pump_timer"));
        bool inner_rearmed = false;
        bool ran_after = false;
        harness.app->loop->post([&] {
            // Stopping the timer first shows that the refused inner call starts it again even
            // though its pass failed.
            timer->stop();
            harness.app->process_async_events();  // what a tick during a modal box would do
            inner_rearmed = timer->isActive();
        });
        harness.app->loop->post([&] { ran_after = true; });
        harness.pass();
        QVERIFY(inner_rearmed);
        QVERIFY(ran_after);  // the outer pass went on
        const std::string errors = harness.err.str();
        // The refusal is caught and reported by the inner call, so the outer pass adds no line of
        // its own.
        QCOMPARE(line_count(errors), 1);
        QVERIFY(QString::fromStdString(errors).startsWith(
            QStringLiteral("Error processing the asynchronous event loop: ")));
        QVERIFY(timer->isActive());

        // The pump must recover: the next real tick runs its callback and the error count stays at
        // one.
        bool next_tick = false;
        harness.app->loop->post([&] { next_tick = true; });
        QTRY_VERIFY_WITH_TIMEOUT(next_tick, 2000);
        QCOMPARE(line_count(harness.err.str()), 1);
    }
};

// QTEST_MAIN creates the application object that QTimer and the widgets need before any test slot
// runs. The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(EventLoopTest)
#include "test_event_loop.moc"
