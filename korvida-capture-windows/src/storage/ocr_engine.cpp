#include "storage/ocr_engine.hpp"

#include "native/handles.hpp"
#include "storage/ocr.hpp"
#include "storage/winrt.hpp"

#include <atomic>
#include <optional>

namespace storage {

namespace {

template <typename T>
using Result = std::expected<T, HRESULT>;

// The completed handler of a recognition: records the final status and wakes the waiting thread.
// The operation holds its own reference and may let go of it only after the waiter has returned,
// so the object lives by its reference count, not by the waiter's scope. It is agile: the engine
// may call it on any thread.
class Completion final : public abi::IOcrResultHandler {
public:
    Completion() : done_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    Completion(const Completion&) = delete;
    Completion& operator=(const Completion&) = delete;

    bool valid() const { return done_.valid(); }
    // The final status, or nothing when the operation has not finished within bound.
    std::optional<abi::AsyncStatus> wait(std::chrono::milliseconds bound) const {
        if (WaitForSingleObject(done_, static_cast<DWORD>(bound.count())) != WAIT_OBJECT_0) return std::nullopt;
        return status_.load();
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IAgileObject) || iid == abi::iid_ocr_result_handler) {
            *object = static_cast<abi::IOcrResultHandler*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE Invoke(abi::IOcrResultOperation*, abi::AsyncStatus status) override {
        status_.store(status);
        SetEvent(done_);
        return S_OK;
    }

private:
    ~Completion() = default;

    std::atomic<ULONG> references_{1};
    std::atomic<abi::AsyncStatus> status_{abi::AsyncStatus::started};
    native::Handle done_;
};

// The code an operation that did not complete failed with: its own error code, E_ABORT when it was
// cancelled (which carries none).
HRESULT failure_code(abi::IOcrResultOperation& operation, abi::AsyncStatus status) {
    if (status == abi::AsyncStatus::canceled) return E_ABORT;
    native::ComPtr<abi::IAsyncInfo> info;
    HRESULT code = E_FAIL;
    if (SUCCEEDED(operation.QueryInterface(abi::iid_async_info, info.put_void())) && FAILED(info->get_ErrorCode(&code)))
        code = E_FAIL;
    return FAILED(code) ? code : E_FAIL;
}

// An engine that never answers must not hold its worker (and the user's message) for ever.
void cancel(abi::IOcrResultOperation& operation) {
    native::ComPtr<abi::IAsyncInfo> info;
    if (SUCCEEDED(operation.QueryInterface(abi::iid_async_info, info.put_void()))) info->Cancel();
}

// Blocks until the operation has finished, at most for bound, then takes its result.
Result<native::ComPtr<abi::IOcrResult>> finish(abi::IOcrResultOperation& operation, std::chrono::milliseconds bound) {
    native::ComPtr<Completion> completion;
    *completion.put() = new Completion();
    if (!completion->valid()) return std::unexpected(HRESULT_FROM_WIN32(GetLastError()));
    const HRESULT handed = operation.put_Completed(completion.get());
    if (FAILED(handed)) return std::unexpected(handed);
    const std::optional<abi::AsyncStatus> status = completion->wait(bound);
    if (!status) {
        cancel(operation);
        return std::unexpected(HRESULT_FROM_WIN32(ERROR_TIMEOUT));
    }
    if (*status != abi::AsyncStatus::completed) return std::unexpected(failure_code(operation, *status));
    native::ComPtr<abi::IOcrResult> result;
    const HRESULT taken = operation.GetResults(result.put());
    if (FAILED(taken)) return std::unexpected(taken);
    if (!result) return std::unexpected(S_OK);  // no result and no code
    return result;
}

Result<native::ComPtr<abi::ISoftwareBitmap>> gray8_bitmap(const OcrFactories& factories, GreyImage& grey) {
    native::ComPtr<abi::IBuffer> buffer;
    HRESULT result = factories.buffers->CreateFromByteArray(static_cast<UINT32>(grey.pixels.size()), grey.pixels.data(),
                                                            buffer.put());
    if (FAILED(result)) return std::unexpected(result);
    native::ComPtr<abi::ISoftwareBitmap> bitmap;
    result =
        factories.bitmaps->CreateCopyFromBuffer(buffer.get(), abi::pixel_format_gray8, static_cast<INT32>(grey.width),
                                                static_cast<INT32>(grey.height), bitmap.put());
    if (FAILED(result)) return std::unexpected(result);
    return bitmap;
}

// The engine's whole text. An engine that cannot be created (no installed language supports OCR)
// comes back as nothing with success, a failure without a code: S_OK stands for it.
Result<winrt::String> recognized_text(const OcrFactories& factories, const image::Image& image,
                                      std::chrono::milliseconds bound) {
    native::ComPtr<abi::IOcrEngine> engine;
    HRESULT result = factories.engines->TryCreateFromUserProfileLanguages(engine.put());
    if (FAILED(result)) return std::unexpected(result);
    if (!engine) return std::unexpected(S_OK);
    UINT32 limit = 0;
    result = factories.engines->get_MaxImageDimension(&limit);
    if (FAILED(result)) return std::unexpected(result);
    GreyImage grey = ocr_input(image, limit);
    auto bitmap = gray8_bitmap(factories, grey);
    if (!bitmap) return std::unexpected(bitmap.error());
    native::ComPtr<abi::IOcrResultOperation> operation;
    result = engine->RecognizeAsync(bitmap->get(), operation.put());
    if (FAILED(result)) return std::unexpected(result);
    auto recognized = finish(*operation.get(), bound);
    if (!recognized) return std::unexpected(recognized.error());
    winrt::String text;
    result = (*recognized)->get_Text(text.put());
    if (FAILED(result)) return std::unexpected(result);
    return text;
}

}  // namespace

std::expected<std::string, std::string> recognize(const OcrFactories& factories, const image::Image& image,
                                                  std::chrono::milliseconds bound) {
    const auto text = recognized_text(factories, image, bound);
    if (!text) return std::unexpected(ocr_unavailable(text.error()));
    return ocr_text(winrt::view(text->get()));
}

}  // namespace storage
