/*
 * Keeps a per-thread stack of 512 try frames indexed by a level, which is -1 while no try is open.
 * Each CZX_Exception raises the level on entry, and a throw longjmps to the current frame's
 * buffer. A matching catch lowers the level, so its body runs under the enclosing try while the
 * caught frame, one above, keeps the code for ZX_GetCatchCode and ZX_ContinueThrow.
 */
#include "zx_exception.h"

#include "zx_memory.h"
#include "zx_thread.h"

#include <cstring>

namespace {

// Only the low byte tells whether a code is pending: the overflow code 257 gives 1 and counts,
// while 256 gives 0 and counts as nothing thrown.
bool pending(int32_t code)
{
    return (code & 0xFF) != 0;
}

ZX_EXCEPTION_FRAME* frameAt(CZX_ExceptionErrorContext* pContext, int32_t level)
{
    if (!pContext || !pContext->m_pFrames || level < 0 || level >= ZX_EXCEPTION_FRAMES)
        return nullptr;
    return &pContext->m_pFrames[level];
}

ZX_EXCEPTION_FRAME* currentFrame(CZX_ExceptionErrorContext* pContext)
{
    return pContext ? frameAt(pContext, pContext->m_Level) : nullptr;
}

} // namespace

bool CZX_ExceptionErrorContext::Initialize()
{
    size_t size = sizeof(ZX_EXCEPTION_FRAME) * ZX_EXCEPTION_FRAMES;
    m_pFrames = static_cast<ZX_EXCEPTION_FRAME*>(CZX_Object::operator new[](size));
    if (!m_pFrames)
        return false;
    memset(static_cast<void*>(m_pFrames), 0, size);
    return true;
}

void CZX_ExceptionErrorContext::Finalize()
{
    CZX_Object::operator delete[](m_pFrames);
    m_pFrames = nullptr;
}

bool CZX_ExceptionContext::Initialize()
{
    auto* pContext = new CZX_ExceptionErrorContext;
    if (!pContext)
        return false;
    if (!pContext->Initialize()) {
        delete pContext;
        return false;
    }
    m_pErrorContext = pContext;
    return true;
}

void CZX_ExceptionContext::Finalize()
{
    if (!m_pErrorContext)
        return;
    m_pErrorContext->Finalize();
    delete m_pErrorContext;
    m_pErrorContext = nullptr;
}

CZX_ExceptionErrorContext* ZX_Thread_GetErrorContext()
{
    CZX_ExceptionContext* pContext = ZX_Thread_GetExceptionContext();
    return pContext ? pContext->m_pErrorContext : nullptr;
}

CZX_Exception::CZX_Exception()
{
    if (CZX_ExceptionErrorContext* pContext = ZX_Thread_GetErrorContext())
        ++pContext->m_Level;
}

CZX_Exception::~CZX_Exception()
{
    CZX_ExceptionErrorContext* pContext = ZX_Thread_GetErrorContext();
    // A catch branch that matched has lowered the level already; lowering it again would leave the
    // enclosing try's frame as well.
    if (pContext && !m_bCaught)
        --pContext->m_Level;
}

bool CZX_Exception::Catch(int code)
{
    CZX_ExceptionErrorContext* pContext = ZX_Thread_GetErrorContext();
    ZX_EXCEPTION_FRAME* pFrame = currentFrame(pContext);
    if (!pFrame || pFrame->code != code)
        return false;
    // The level drops before the catch body runs, so a throw inside that body reaches the
    // enclosing try, not this one.
    --pContext->m_Level;
    m_bCaught = true;
    return true;
}

bool CZX_Exception::CatchAll()
{
    CZX_ExceptionErrorContext* pContext = ZX_Thread_GetErrorContext();
    ZX_EXCEPTION_FRAME* pFrame = currentFrame(pContext);
    if (!pFrame || !pending(pFrame->code))
        return false;
    --pContext->m_Level;
    m_bCaught = true;
    return true;
}

// The jump skips this try's destructor, so the level drops here in its place.
void CZX_Exception::EndTry()
{
    CZX_ExceptionErrorContext* pContext = ZX_Thread_GetErrorContext();
    ZX_EXCEPTION_FRAME* pFrame = currentFrame(pContext);
    // Nothing happens when a branch caught the code, when the body ran through with code 0, or at
    // level 0 where no enclosing frame exists; the destructor then lowers the level.
    if (m_bCaught || !pFrame || pContext->m_Level < 1 || !pending(pFrame->code))
        return;
    int32_t code = pFrame->code;
    --pContext->m_Level;
    m_bCaught = true;
    ZX_IMP_Throw(currentFrame(pContext)->jumpBuffer, code);
}

bool ZX_Push_Try(CZX_ExceptionErrorContext* pContext)
{
    if (!pContext || !pContext->m_pFrames)
        return false;
    // The constructor has raised the level already, so levels 0 to 510 get a frame; at 511 that
    // frame's code becomes the overflow code for this try's catch branches to see.
    if (pContext->m_Level < ZX_EXCEPTION_FRAMES - 1)
        return true;
    if (ZX_EXCEPTION_FRAME* pFrame = currentFrame(pContext))
        pFrame->code = ZX_EXCEPTION_OVERFLOW;
    return false;
}

void ZX_Throw(int code)
{
    ZX_EXCEPTION_FRAME* pFrame = currentFrame(ZX_Thread_GetErrorContext());
    // Without an open try or a thread context the throw returns to its caller.
    if (pFrame)
        ZX_IMP_Throw(pFrame->jumpBuffer, code);
}

void ZX_ContinueThrow()
{
    CZX_ExceptionErrorContext* pContext = ZX_Thread_GetErrorContext();
    if (!pContext)
        return;
    // During a catch body the caught frame sits one above the level, because the catch lowered it.
    ZX_EXCEPTION_FRAME* pCaught = frameAt(pContext, pContext->m_Level + 1);
    ZX_EXCEPTION_FRAME* pEnclosing = currentFrame(pContext);
    if (pCaught && pEnclosing && pending(pCaught->code))
        ZX_IMP_Throw(pEnclosing->jumpBuffer, pCaught->code);
}

int ZX_GetCatchCode()
{
    CZX_ExceptionErrorContext* pContext = ZX_Thread_GetErrorContext();
    ZX_EXCEPTION_FRAME* pFrame = pContext ? frameAt(pContext, pContext->m_Level + 1) : nullptr;
    return pFrame ? pFrame->code : 0;
}

void ZX_IMP_Throw(jmp_buf jumpBuffer, int code)
{
    longjmp(jumpBuffer, code);
}

jmp_buf& ZX_TryJumpBuffer(CZX_ExceptionErrorContext* pContext)
{
    // ZX_TRY calls this only after ZX_Push_Try succeeded, so the level has a frame.
    return currentFrame(pContext)->jumpBuffer;
}

int ZX_SetTryCode(CZX_ExceptionErrorContext* pContext, int code)
{
    // Storing setjmp's 0 on the first pass clears any code an earlier try left in this frame.
    currentFrame(pContext)->code = code;
    return code;
}
