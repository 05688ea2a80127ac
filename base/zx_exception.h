// Exception emulation over setjmp/longjmp, one stack of try frames per
// thread. A try statement is written as
//   ZX_TRY { ... } ZX_CATCH(code) { ... } ZX_CATCH_ALL { ... } ZX_END_TRY
// with ZX_Throw(code) leaving the innermost open try.
#ifndef ZX_EXCEPTION_H
#define ZX_EXCEPTION_H

#include <csetjmp>
#include <cstdint>

constexpr int ZX_EXCEPTION_FRAMES = 512;
// The code a try gets when no frame is left for it.
constexpr int ZX_EXCEPTION_OVERFLOW = 257;

struct ZX_EXCEPTION_FRAME {
    int32_t code; // 0: nothing thrown
    jmp_buf jumpBuffer;
};

class CZX_ExceptionErrorContext {
public:
    // Allocate and free the frames alone.
    bool Initialize();
    void Finalize();

    int32_t m_Level = -1; // -1: no try open
    ZX_EXCEPTION_FRAME* m_pFrames = nullptr;
};

class CZX_ExceptionContext {
public:
    // A new error context with its frames; Finalize frees both.
    bool Initialize();
    void Finalize();

    CZX_ExceptionErrorContext* m_pErrorContext = nullptr;
};

// What a try statement keeps on the stack.
class CZX_Exception {
public:
    CZX_Exception();
    ~CZX_Exception();
    CZX_Exception(const CZX_Exception&) = delete;
    CZX_Exception& operator=(const CZX_Exception&) = delete;

    bool Catch(int code);
    bool CatchAll();
    // Passes a code nobody caught on to the enclosing try.
    void EndTry();

private:
    bool m_bCaught = false;
};

// True when a frame is free for the try at the current level.
bool ZX_Push_Try(CZX_ExceptionErrorContext* pContext);
void ZX_Throw(int code);
// Rethrows the code just caught to the enclosing try.
void ZX_ContinueThrow();
int ZX_GetCatchCode();
[[noreturn]] void ZX_IMP_Throw(jmp_buf jumpBuffer, int code);

// The calling thread's error context, or null without a thread context.
CZX_ExceptionErrorContext* ZX_Thread_GetErrorContext();
// Helpers of ZX_TRY: the jump buffer of the current frame, and the store of
// the value a jump delivered there (0 on the first pass).
jmp_buf& ZX_TryJumpBuffer(CZX_ExceptionErrorContext* pContext);
int ZX_SetTryCode(CZX_ExceptionErrorContext* pContext, int code);

// Without a thread context the body runs and nothing can be thrown.
#define ZX_TRY                                                                                 \
    {                                                                                          \
        CZX_Exception zxTry_;                                                                  \
        CZX_ExceptionErrorContext* zxTryContext_ = ZX_Thread_GetErrorContext();                \
        if (!zxTryContext_                                                                     \
            || (ZX_Push_Try(zxTryContext_)                                                     \
                && ZX_SetTryCode(zxTryContext_, setjmp(ZX_TryJumpBuffer(zxTryContext_))) == 0)) {
#define ZX_CATCH(code)                                                                         \
    }                                                                                          \
    else if (zxTry_.Catch(code))                                                               \
    {
#define ZX_CATCH_ALL                                                                           \
    }                                                                                          \
    else if (zxTry_.CatchAll())                                                                \
    {
#define ZX_END_TRY                                                                             \
    }                                                                                          \
    zxTry_.EndTry();                                                                           \
    }

#endif
