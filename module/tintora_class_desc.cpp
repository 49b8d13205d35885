#include "module/tintora_class_desc.h"

#include <new>

#include "texture/tintora_class.h"
#include "texture/tintora_map.h"

TintoraClassDesc tintoraClassDesc;

int TintoraClassDesc::PublicFlag() { return 1; }

// Every new texture starts from the defaults, whatever the host is about to do
// with it, so the flag is not needed.
ReferenceTarget* TintoraClassDesc::CreateTexture(int) { return new (std::nothrow) TintoraMap(); }

const char* TintoraClassDesc::ClassNameText() { return TINTORA_CLASS_NAME; }
SClass_ID TintoraClassDesc::SuperClassCode() { return TEXMAP_CLASS_ID; }
Class_ID TintoraClassDesc::DescClassID() { return TINTORA_CLASS_ID; }
const char* TintoraClassDesc::CategoryText() { return TEXMAP_CAT_COLMOD; }
