/*
 * mvcommon.h -- the support library that the loader and the menu share: text and path helpers,
 * the window helper, the tokenizer and switch scanning, the environment, the string-variable
 * file, field extraction with macros, and the file helpers. Include this one header.
 */
#ifndef MV_COMMON_H
#define MV_COMMON_H

#include "environ.h"
#include "fields.h"
#include "filehelp.h"
#include "paths.h"
#include "strvars.h"
#include "switches.h"
#include "text.h"
#include "token.h"
#include "window.h"

#endif
