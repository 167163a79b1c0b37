/*
 * win_decls.h -- C linkage for the declarations of the Windows interface, in C and in C++. A header
 * of its own because the Windows build includes the headers it shares with this layer (win_dos.h,
 * win_win16.h) on top of the compiler's windows.h rather than on top of win_base.h.
 */
#ifndef MV_WIN_DECLS_H
#define MV_WIN_DECLS_H

#ifdef __cplusplus
#define MV_EXTERN_C extern "C"
#define MV_BEGIN_DECLS extern "C" {
#define MV_END_DECLS }
#else
#define MV_EXTERN_C
#define MV_BEGIN_DECLS
#define MV_END_DECLS
#endif

#endif
