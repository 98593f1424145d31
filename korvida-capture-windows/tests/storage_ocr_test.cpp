// Text recognition: the rules around the engine (scale, white space, codes), the real runtime as
// Wine has it (no OCR engine registered), and the engine's call sequence driven by stand-in
// runtime objects, which is the part Windows alone can run for real.
#include "storage/ocr.hpp"
#include "storage/ocr_engine.hpp"
#include "storage/winrt.hpp"

#include "native/handles.hpp"
#include "native/text.hpp"
#include "support/images.hpp"

#include "image/image_ops.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace {

using storage::abi::AsyncStatus;

// Dark on the left half, light on the right, so that a shrunk copy can be told from a cut-out.
image::Image halves(std::uint32_t width, std::uint32_t height) {
    // The three colour channels are equal, so the expected grey levels stay near 20 and 230
    // whatever weights the conversion uses. The split is at width / 2 rounded down: an image 3
    // wide has one dark column and two light ones.
    return test_support::generate(width, height, [width](std::uint32_t x, std::uint32_t) {
        const std::uint8_t v = x < width / 2 ? 20 : 230;
        return std::array<std::uint8_t, 4>{v, v, v, 255};
    });
}

// Repeats the program's wording in the language in use, without the code. Tests on the code itself
// append " (0x...)" to it, while the others build their expectation with storage::ocr_unavailable.
std::string unavailable_text() {
    return native::korean()
               ? "Windows OCR을 사용할 수 없습니다. Windows 언어 설정에서 텍스트 인식 구성 요소를 확인하세요."
               : "Windows OCR is unavailable. Check the OCR component in Windows language settings.";
}

std::string no_text() { return native::korean() ? "인식한 텍스트가 없습니다." : "No text recognized."; }

// One source size, the longest side allowed, and the size that must come out. The shorter side is
// scaled in proportion and truncated, but never to zero: 30 x 400 with a limit of 100 gives 30 *
// 100 / 400 = 7.5, so 7, and 3 x 1000 gives 0.3, raised to 1.
struct Scaling {
    const char* name;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t limit;
    std::uint32_t expected_width;
    std::uint32_t expected_height;
};

class OcrInput : public testing::TestWithParam<Scaling> {};

TEST_P(OcrInput, FitsTheLongerSideToTheLimit) {
    const Scaling& s = GetParam();
    const image::Image source = halves(s.width, s.height);
    const storage::GreyImage grey = storage::ocr_input(source, s.limit);
    ASSERT_EQ(grey.width, s.expected_width);
    ASSERT_EQ(grey.height, s.expected_height);
    // One byte per pixel and no padding at the end of a row; this also makes the indexing of the
    // first row below valid.
    ASSERT_EQ(grey.pixels.size(), std::size_t{grey.width} * grey.height);
    // An unchanged size must mean no resampling at all, so the pixels have to equal the plain grey
    // conversion. Results narrower than 4 pixels skip the check of the halves, because a single
    // column cannot show both.
    if (grey.width == s.width && grey.height == s.height) {
        EXPECT_EQ(grey.pixels, image::greyscale(source));  // untouched
    } else if (grey.width >= 4) {
        // Both halves survive the shrink: the whole width was resampled, not a part cut out.
        EXPECT_LT(grey.pixels[0], 60);
        // The bounds leave room for the filter around 20 and 230. Had the 400-wide source been
        // cropped to its first 100 columns, this pixel would be dark and the check would fail.
        EXPECT_GT(grey.pixels[grey.width - 1], 190);
    }
}

INSTANTIATE_TEST_SUITE_P(Rule, OcrInput,
                         testing::Values(Scaling{"four_times_the_limit_becomes_a_quarter", 400, 200, 100, 100, 50},
                                         Scaling{"tall_four_times_the_limit", 120, 400, 100, 30, 100},
                                         Scaling{"one_pixel_strip_stays_one_pixel", 400, 1, 100, 100, 1},
                                         Scaling{"short_side_truncated", 30, 400, 100, 7, 100},
                                         Scaling{"short_side_at_least_one_pixel", 3, 1000, 100, 1, 100},
                                         Scaling{"at_the_limit_untouched", 100, 60, 100, 100, 60},
                                         Scaling{"within_the_limit_untouched", 40, 70, 100, 40, 70}),
                         [](const testing::TestParamInfo<Scaling>& instance) {
    // GoogleTest builds the test's name from this, so the names in the table must be unique and
    // use only letters, digits and underscores.
    return std::string(instance.param.name);
});

TEST(OcrText, KeepsTheEnginesTextAndRefusesWhiteSpace) {
    // The Korean run must really be Korean, or it would only repeat the English one.
    if (std::getenv("KORVIDA_EXPECT_KOREAN")) {
        ASSERT_TRUE(native::korean());
    }
    const std::wstring bad_surrogate(1, static_cast<wchar_t>(0xD800));
    // An empty optional means the text must be refused. The last row holds an ideographic space, a
    // no-break space and a line separator, so the rule has to know white space beyond ASCII; the
    // indented row shows that accepted text is not trimmed.
    const std::vector<std::pair<std::wstring, std::optional<std::string>>> cases = {
        {L"Hello\r\nWorld", "Hello\r\nWorld"},
        {L"  indented \n", "  indented \n"},
        {L"\uD55C\uAE00 OCR", "\xED\x95\x9C\xEA\xB8\x80 OCR"},
        {bad_surrogate + L"x", "\xEF\xBF\xBDx"},
        {L"", std::nullopt},
        {L" \r\n\t \r\n", std::nullopt},
        {L"\u3000\u00A0\u2028", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        const auto result = storage::ocr_text(text);
        if (expected) {
            // Compares the whole expected object with the string: one holding an error is simply
            // unequal, so nothing is dereferenced and the loop goes on.
            EXPECT_EQ(result, *expected);
        } else {
            ASSERT_FALSE(result.has_value());
            EXPECT_EQ(result.error(), no_text());
        }
    }
}

TEST(OcrUnavailable, ShowsTheCodeAsEightUpperCaseDigits) {
    EXPECT_EQ(storage::ocr_unavailable(0), unavailable_text() + " (0x00000000)");
    EXPECT_EQ(storage::ocr_unavailable(REGDB_E_CLASSNOTREG), unavailable_text() + " (0x80040154)");
    EXPECT_EQ(storage::ocr_unavailable(0x0000ABCD), unavailable_text() + " (0x0000ABCD)");
}

// Runs f on a thread of its own, as the program's recognition worker does.
template <typename F>
void on_worker(F f) {
    // Joining before returning keeps the variables that f captures by reference alive while it
    // runs. COM apartments belong to a thread, so whatever f enters or leaves does not touch the
    // test's own thread.
    std::thread(f).join();
}

// Wine registers no OcrEngine class: the unavailable message carries Wine's "class not registered".
// The runtime is uninitialised afterwards: the worker thread can enter a single-threaded apartment.
TEST(StorageOcr, WithoutAnEngineGivesTheUnavailableMessageAndLeavesTheThreadClean) {
    std::expected<std::string, std::string> result;
    HRESULT later = E_FAIL;
    on_worker([&] {
        result = storage::ocr(halves(64, 32));
        // Tells what ocr left on this thread: S_OK means nothing was initialised, S_FALSE that a
        // single-threaded apartment remained, and RPC_E_CHANGED_MODE that the multithreaded one
        // did.
        later = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // S_FALSE counts as success and also needs its own CoUninitialize, so this tests for
        // success and not for S_OK.
        if (SUCCEEDED(later)) CoUninitialize();
    });
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), storage::ocr_unavailable(REGDB_E_CLASSNOTREG));
    EXPECT_EQ(later, S_OK);
}

// A thread already in a single-threaded apartment cannot enter the multithreaded one: the system's
// text with the code, and the apartment is left as it was (not uninitialised on the caller's behalf).
TEST(StorageOcr, AFailedInitialisationGivesTheSystemsTextAndUninitialisesNothing) {
    std::expected<std::string, std::string> result;
    HRESULT again = E_FAIL;
    on_worker([&] {
        const native::ComScope apartment(COINIT_APARTMENTTHREADED);
        result = storage::ocr(halves(8, 8));
        // Probes the apartment while the scope still holds it. Had ocr undone an initialisation it
        // never achieved, the count would have dropped to zero and this would return S_OK in place
        // of S_FALSE.
        again = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        if (SUCCEEDED(again)) CoUninitialize();
    });
    ASSERT_FALSE(result.has_value());
    // The system may have no text for this code; the expected message is then the bare code,
    // without brackets.
    const std::optional<std::string> system = native::system_text(static_cast<DWORD>(RPC_E_CHANGED_MODE));
    EXPECT_EQ(result.error(), system ? *system + " (0x80010106)" : "0x80010106");
    EXPECT_EQ(again, S_FALSE);  // still initialised once, by the apartment scope
}

// Stand-ins for the engine's runtime objects: each step can be made to fail, and every object
// counts itself alive until its last reference is released.
struct Script {
    HRESULT create_engine = S_OK;
    // Engine creation succeeds but hands out a null pointer, so a caller that looks only at the
    // HRESULT would go on to use a null engine.
    bool no_engine = false;
    HRESULT max_dimension = S_OK;
    UINT32 limit = 100;
    HRESULT create_buffer = S_OK;
    HRESULT create_bitmap = S_OK;
    HRESULT recognize = S_OK;
    // Used twice: passed to the completion handler and returned by Info::get_Status, so both views
    // of the operation agree.
    AsyncStatus status = AsyncStatus::completed;
    HRESULT error_code = S_OK;
    HRESULT get_results = S_OK;
    HRESULT get_text = S_OK;
    std::wstring text = L"Korvida OCR\r\nsecond line";
    bool complete_later = false;  // from another thread, after the waiter has started waiting
    bool never_complete = false;  // until it is cancelled
    std::chrono::milliseconds bound = storage::ocr_bound;
    bool cancelled = false;
    // While set, this pointer and the operation below each stand for a reference taken in
    // put_Completed. Info::Cancel gives both back; without a cancel they would stay alive.
    storage::abi::IOcrResultHandler* waiting = nullptr;  // held by an operation that has not completed
    storage::abi::IOcrResultOperation* operation = nullptr;

    // Atomic because the completer thread may release the last reference to an object while the
    // test's thread releases others.
    std::atomic<int> alive{0};
    // Must be joined before the Script is destroyed: destroying a joinable std::thread ends the
    // program. The run function below does this.
    std::optional<std::thread> completer;
    UINT32 buffer_length = 0;
    int bitmap_format = 0;
    INT32 bitmap_width = 0;
    INT32 bitmap_height = 0;
};

template <typename Interface>
class Fake : public Interface {
public:
    // An object is born with one reference, which belongs to whoever receives the pointer;
    // hand_out therefore does not call AddRef.
    explicit Fake(Script& script) : script_(script) { ++script_.alive; }
    Fake(const Fake&) = delete;
    Fake& operator=(const Fake&) = delete;
    virtual ~Fake() { --script_.alive; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        // Answers only the two base interfaces. Anything else, even the interface the object
        // implements, gives E_NOINTERFACE and a null pointer, as COM requires on failure.
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IInspectable)) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The new count is kept in a local because the member no longer exists once the object has
        // deleted itself.
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetIids(ULONG*, IID**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel*) override { return E_NOTIMPL; }

protected:
    Script& script_;

private:
    std::atomic<ULONG> references_{1};
};

// Creates a T and passes its first reference to the caller through the interface pointer. The
// caller owes one Release, or the alive count does not return to zero.
template <typename T, typename Interface>
HRESULT hand_out(Script& script, Interface** out) {
    *out = new T(script);
    return S_OK;
}

struct Buffer : Fake<storage::abi::IBuffer> {
    using Fake::Fake;
};

struct Bitmap : Fake<storage::abi::ISoftwareBitmap> {
    using Fake::Fake;
};

struct Result : Fake<storage::abi::IOcrResult> {
    using Fake::Fake;
    HRESULT STDMETHODCALLTYPE get_Lines(IInspectable**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_TextAngle(IInspectable**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Text(HSTRING* text) override {
        if (FAILED(script_.get_text)) return script_.get_text;
        auto created = storage::winrt::string(script_.text);
        // A failure to create the string goes out as the method's own result. On success the
        // wrapper lets go of the HSTRING, and the caller must free it.
        if (!created) return created.error();
        *text = created->release();
        return S_OK;
    }
};

struct Info : Fake<storage::abi::IAsyncInfo> {
    using Fake::Fake;
    HRESULT STDMETHODCALLTYPE get_Id(UINT32* id) override {
        *id = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Status(AsyncStatus* status) override {
        *status = script_.status;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_ErrorCode(HRESULT* code) override {
        *code = script_.error_code;
        return S_OK;
    }
    // As the runtime does, a cancelled operation completes with the status canceled.
    HRESULT STDMETHODCALLTYPE Cancel() override {
        script_.cancelled = true;
        // Only an operation told never to complete leaves a handler here; in other cases Cancel
        // merely records the call. The handler is invoked on the cancelling thread before Cancel
        // returns. Clearing the pointer stops a second Cancel from completing twice, and the
        // operation is released last because that may destroy it.
        if (script_.waiting) {
            script_.waiting->Invoke(script_.operation, AsyncStatus::canceled);
            script_.waiting->Release();
            script_.waiting = nullptr;
            script_.operation->Release();
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Close() override { return S_OK; }
};

struct Operation : Fake<storage::abi::IOcrResultOperation> {
    using Fake::Fake;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        // The status interface is a separate object, made anew for each query. That works because
        // the status, error code and pending handler live in the shared Script and not in the
        // operation.
        if (iid == storage::abi::iid_async_info)
            return hand_out<Info>(script_, reinterpret_cast<storage::abi::IAsyncInfo**>(object));
        return Fake::QueryInterface(iid, object);
    }
    HRESULT STDMETHODCALLTYPE put_Completed(storage::abi::IOcrResultHandler* handler) override {
        // Two references, one on the handler and one on this operation, keep both alive until
        // completion even if the caller drops its own pointers first.
        handler->AddRef();
        AddRef();
        // Holds plain pointers, covered by the references just taken, and must run once at most.
        // Releasing the operation comes last, since it may delete the object.
        const auto finish = [this, handler] {
            handler->Invoke(this, script_.status);
            handler->Release();
            Release();
        };
        if (script_.never_complete) {
            script_.waiting = handler;
            script_.operation = this;
        } else if (script_.complete_later) {
            script_.completer.emplace([finish] {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                finish();
            });
        } else {
            // Completes before put_Completed has returned, as for an operation that was already
            // done. A waiter that began to listen for the signal only after registering its
            // handler must still notice it.
            finish();
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Completed(storage::abi::IOcrResultHandler**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetResults(storage::abi::IOcrResult** result) override {
        if (FAILED(script_.get_results)) return script_.get_results;
        return hand_out<Result>(script_, result);
    }
};

struct Engine : Fake<storage::abi::IOcrEngine> {
    using Fake::Fake;
    HRESULT STDMETHODCALLTYPE RecognizeAsync(storage::abi::ISoftwareBitmap* bitmap,
                                             storage::abi::IOcrResultOperation** operation) override {
        if (!bitmap) return E_POINTER;
        if (FAILED(script_.recognize)) return script_.recognize;
        return hand_out<Operation>(script_, operation);
    }
};

struct Engines : Fake<storage::abi::IOcrEngineStatics> {
    using Fake::Fake;
    // The value is filled in even when a failure is returned, so only a caller that checks the
    // HRESULT ends up with the right message.
    HRESULT STDMETHODCALLTYPE get_MaxImageDimension(UINT32* value) override {
        *value = script_.limit;
        return script_.max_dimension;
    }
    HRESULT STDMETHODCALLTYPE get_AvailableRecognizerLanguages(IInspectable**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE IsLanguageSupported(IInspectable*, boolean*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE TryCreateFromLanguage(IInspectable*, storage::abi::IOcrEngine**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE TryCreateFromUserProfileLanguages(storage::abi::IOcrEngine** engine) override {
        *engine = nullptr;
        // With no_engine set, create_engine keeps its default S_OK, so the caller sees success
        // together with the null written above.
        if (FAILED(script_.create_engine) || script_.no_engine) return script_.create_engine;
        return hand_out<Engine>(script_, engine);
    }
};

struct Bitmaps : Fake<storage::abi::ISoftwareBitmapStatics> {
    using Fake::Fake;
    HRESULT STDMETHODCALLTYPE Copy(storage::abi::ISoftwareBitmap*, storage::abi::ISoftwareBitmap**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Convert(storage::abi::ISoftwareBitmap*, int, storage::abi::ISoftwareBitmap**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ConvertWithAlpha(storage::abi::ISoftwareBitmap*, int, int,
                                               storage::abi::ISoftwareBitmap**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateCopyFromBuffer(storage::abi::IBuffer* source, int format, INT32 width, INT32 height,
                                                   storage::abi::ISoftwareBitmap** bitmap) override {
        if (!source) return E_POINTER;
        // Format and size are recorded before the scripted failure, so they tell what was asked
        // for even when no bitmap is made.
        script_.bitmap_format = format;
        script_.bitmap_width = width;
        script_.bitmap_height = height;
        if (FAILED(script_.create_bitmap)) return script_.create_bitmap;
        return hand_out<Bitmap>(script_, bitmap);
    }
};

struct Buffers : Fake<storage::abi::ICryptographicBufferStatics> {
    using Fake::Fake;
    HRESULT STDMETHODCALLTYPE Compare(storage::abi::IBuffer*, storage::abi::IBuffer*, boolean*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GenerateRandom(UINT32, storage::abi::IBuffer**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GenerateRandomNumber(UINT32*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateFromByteArray(UINT32 length, BYTE* bytes, storage::abi::IBuffer** buffer) override {
        // A null pointer is accepted only for an empty buffer. The bytes themselves are not kept;
        // the tests look at the length alone.
        if (!bytes && length > 0) return E_POINTER;
        script_.buffer_length = length;
        if (FAILED(script_.create_buffer)) return script_.create_buffer;
        return hand_out<Buffer>(script_, buffer);
    }
};

// Recognition of a 400 x 100 image through the stand-ins; returns once every object is gone.
std::expected<std::string, std::string> run(Script& script) {
    std::expected<std::string, std::string> result;
    {
        // The inner block releases these three factories before the function returns, so that
        // callers can expect an alive count of zero.
        native::ComPtr<Engines> engines;
        native::ComPtr<Bitmaps> bitmaps;
        native::ComPtr<Buffers> buffers;
        *engines.put() = new Engines(script);
        *bitmaps.put() = new Bitmaps(script);
        *buffers.put() = new Buffers(script);
        result = storage::recognize({engines.get(), bitmaps.get(), buffers.get()}, halves(400, 100), script.bound);
    }
    // The recognition can return as soon as the handler has been invoked, while the completer
    // still has references to release. Joining here lets it finish, so the count read by the tests
    // is final.
    if (script.completer) script.completer->join();
    return result;
}

TEST(OcrEngine, GivesTheEngineAGray8BitmapWithinItsLimitAndReturnsItsText) {
    // The first round completes inside put_Completed, the second about 50 ms later from another
    // thread; the result must be the same.
    for (const bool later : {false, true}) {
        Script script;
        script.complete_later = later;
        EXPECT_EQ(run(script), "Korvida OCR\r\nsecond line");
        EXPECT_EQ(script.bitmap_format, 62);
        // The 400 x 100 source meets a limit of 100: the width shrinks to a quarter and the height
        // to 100 / 4 = 25, which makes a buffer of 2500 bytes.
        EXPECT_EQ(script.bitmap_width, 100);
        EXPECT_EQ(script.bitmap_height, 25);
        EXPECT_EQ(script.buffer_length, 100u * 25u);
        EXPECT_EQ(script.alive, 0);
    }
}

TEST(OcrEngine, WhiteSpaceAloneIsNoText) {
    Script script;
    script.text = L" \r\n \r\n";
    const auto result = run(script);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), no_text());
    EXPECT_EQ(script.alive, 0);
}

// An engine that never finishes: after the bound the operation is cancelled and the user reads the
// unavailable message with the code of a timeout; nothing stays alive.
TEST(OcrEngine, ARecognitionThatNeverFinishesIsCancelledAfterTheBound) {
    Script script;
    script.never_complete = true;
    // Replaces the normal bound so that the test waits a tenth of a second.
    script.bound = std::chrono::milliseconds(100);
    const auto result = run(script);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), storage::ocr_unavailable(HRESULT_FROM_WIN32(ERROR_TIMEOUT)));
    // Spells the code out as well, because the line above builds its expectation with the same
    // function that the program uses. ERROR_TIMEOUT is 1460, hexadecimal 5B4, which
    // HRESULT_FROM_WIN32 turns into 800705B4.
    EXPECT_TRUE(result.error().ends_with("(0x800705B4)")) << result.error();
    EXPECT_TRUE(script.cancelled);
    EXPECT_EQ(script.alive, 0);
}

struct Failure {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; each one
    // changes a fresh Script whose defaults describe a successful run.
    void (*arrange)(Script&);
    HRESULT code;  // shown in the message
};

class OcrEngineFailures : public testing::TestWithParam<Failure> {};

// The alive count covers cleanup at every stage: the later the failing step, the more objects
// already exist and must be released on the way out.
TEST_P(OcrEngineFailures, ShowTheUnavailableMessageWithTheirCodeAndReleaseEverything) {
    Script script;
    GetParam().arrange(script);
    const auto result = run(script);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), storage::ocr_unavailable(GetParam().code));
    EXPECT_EQ(script.alive, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, OcrEngineFailures,
    testing::Values(Failure{"engine_not_created", [](Script& s) { s.create_engine = E_ACCESSDENIED; }, E_ACCESSDENIED},
                    Failure{"no_language_supports_ocr", [](Script& s) { s.no_engine = true; }, S_OK},
                    Failure{"limit_unreadable", [](Script& s) { s.max_dimension = E_UNEXPECTED; }, E_UNEXPECTED},
                    Failure{"buffer_refused", [](Script& s) { s.create_buffer = E_OUTOFMEMORY; }, E_OUTOFMEMORY},
                    Failure{"bitmap_refused", [](Script& s) { s.create_bitmap = E_INVALIDARG; }, E_INVALIDARG},
                    Failure{"recognition_not_started", [](Script& s) { s.recognize = E_NOTIMPL; }, E_NOTIMPL},
                    Failure{"recognition_failed",
                            [](Script& s) {
    // The status only says that something failed; the code in the message has to be fetched
    // through get_ErrorCode. Completing from another thread takes this path through a real wait. A
    // canceled status, by contrast, must show E_ABORT although error_code is still S_OK.
    s.status = AsyncStatus::error;
    s.error_code = HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED);
    s.complete_later = true;
                            },
                            HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED)},
                    Failure{"recognition_cancelled", [](Script& s) { s.status = AsyncStatus::canceled; }, E_ABORT},
                    Failure{"results_unavailable", [](Script& s) { s.get_results = E_PENDING; }, E_PENDING},
                    Failure{"text_unreadable", [](Script& s) { s.get_text = E_FAIL; }, E_FAIL}),
    [](const testing::TestParamInfo<Failure>& instance) { return std::string(instance.param.name); });

}  // namespace
