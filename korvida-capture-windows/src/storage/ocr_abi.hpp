#pragma once
// The Windows Runtime interfaces that text recognition calls, declared here because MinGW ships
// no headers for them. Interface IDs and method order are Microsoft's, as the Windows SDK's
// windows.media.ocr.h, windows.graphics.imaging.h, windows.security.cryptography.h and
// asyncinfo.h give them. An interface is declared up to the last method called; the slots before
// it are declared too, with opaque pointers for types nothing here uses, since the vtable order is
// what the binary interface fixes.

#include <inspectable.h>

namespace storage::abi {

// Windows.Foundation.AsyncStatus.
enum class AsyncStatus : int { started = 0, completed = 1, canceled = 2, error = 3 };

// Windows.Graphics.Imaging.BitmapPixelFormat.Gray8: one byte of luma per pixel.
inline constexpr int pixel_format_gray8 = 62;

// Windows.Storage.Streams.IBuffer and Windows.Graphics.Imaging.ISoftwareBitmap are only passed
// along, never called.
struct IBuffer : IInspectable {};
struct ISoftwareBitmap : IInspectable {};

// Windows.Security.Cryptography.ICryptographicBufferStatics.
struct ICryptographicBufferStatics : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE Compare(IBuffer* first, IBuffer* second, boolean* equal) = 0;
    virtual HRESULT STDMETHODCALLTYPE GenerateRandom(UINT32 length, IBuffer** buffer) = 0;
    virtual HRESULT STDMETHODCALLTYPE GenerateRandomNumber(UINT32* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateFromByteArray(UINT32 length, BYTE* bytes, IBuffer** buffer) = 0;
};

// Windows.Graphics.Imaging.ISoftwareBitmapStatics.
struct ISoftwareBitmapStatics : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE Copy(ISoftwareBitmap* source, ISoftwareBitmap** copy) = 0;
    virtual HRESULT STDMETHODCALLTYPE Convert(ISoftwareBitmap* source, int format, ISoftwareBitmap** converted) = 0;
    virtual HRESULT STDMETHODCALLTYPE ConvertWithAlpha(ISoftwareBitmap* source, int format, int alpha,
                                                       ISoftwareBitmap** converted) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateCopyFromBuffer(IBuffer* source, int format, INT32 width, INT32 height,
                                                           ISoftwareBitmap** bitmap) = 0;
};

// Windows.Media.Ocr.IOcrResult.
struct IOcrResult : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Lines(IInspectable** lines) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TextAngle(IInspectable** angle) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Text(HSTRING* text) = 0;
};

struct IOcrResultOperation;

// Windows.Foundation.AsyncOperationCompletedHandler<Windows.Media.Ocr.OcrResult>.
struct IOcrResultHandler : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(IOcrResultOperation* operation, AsyncStatus status) = 0;
};

// Windows.Foundation.IAsyncOperation<Windows.Media.Ocr.OcrResult>.
struct IOcrResultOperation : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE put_Completed(IOcrResultHandler* handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Completed(IOcrResultHandler** handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetResults(IOcrResult** result) = 0;
};

// Windows.Foundation.IAsyncInfo, which every asynchronous operation also implements.
struct IAsyncInfo : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Id(UINT32* id) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Status(AsyncStatus* status) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ErrorCode(HRESULT* code) = 0;
    virtual HRESULT STDMETHODCALLTYPE Cancel() = 0;
    virtual HRESULT STDMETHODCALLTYPE Close() = 0;
};

// Windows.Media.Ocr.IOcrEngine.
struct IOcrEngine : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE RecognizeAsync(ISoftwareBitmap* bitmap, IOcrResultOperation** operation) = 0;
};

// Windows.Media.Ocr.IOcrEngineStatics.
struct IOcrEngineStatics : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_MaxImageDimension(UINT32* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AvailableRecognizerLanguages(IInspectable** languages) = 0;
    virtual HRESULT STDMETHODCALLTYPE IsLanguageSupported(IInspectable* language, boolean* supported) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryCreateFromLanguage(IInspectable* language, IOcrEngine** engine) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryCreateFromUserProfileLanguages(IOcrEngine** engine) = 0;
};

inline constexpr IID iid_ocr_engine_statics{
    0x5BFFA85A, 0x3384, 0x3540, {0x99, 0x40, 0x69, 0x91, 0x20, 0xD4, 0x28, 0xA8}};
inline constexpr IID iid_software_bitmap_statics{
    0xDF0385DB, 0x672F, 0x4A9D, {0x80, 0x6E, 0xC2, 0x44, 0x2F, 0x34, 0x3E, 0x86}};
inline constexpr IID iid_cryptographic_buffer_statics{
    0x320B7E22, 0x3CB0, 0x4CDF, {0x86, 0x63, 0x1D, 0x28, 0x91, 0x00, 0x65, 0xEB}};
inline constexpr IID iid_async_info{0x00000036, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// A parameterised interface's ID is derived from its type signature; this is the one the SDK header
// gives AsyncOperationCompletedHandler<OcrResult>.
inline constexpr IID iid_ocr_result_handler{
    0x989C1371, 0x444A, 0x5E7E, {0xB1, 0x97, 0x9E, 0xAA, 0xF9, 0xD2, 0x82, 0x9A}};

inline constexpr wchar_t ocr_engine_class[] = L"Windows.Media.Ocr.OcrEngine";
inline constexpr wchar_t software_bitmap_class[] = L"Windows.Graphics.Imaging.SoftwareBitmap";
inline constexpr wchar_t cryptographic_buffer_class[] = L"Windows.Security.Cryptography.CryptographicBuffer";

}  // namespace storage::abi
