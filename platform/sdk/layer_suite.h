/* The layers of the document.
   The plug-in takes this suite but calls none of its operations; this host offers it as a
   record with one reserved field. */
#ifndef TARQUEL_SDK_LAYER_SUITE_H
#define TARQUEL_SDK_LAYER_SUITE_H

#ifdef __cplusplus
extern "C" {
#endif

#define kAILayerSuite "AI Layer Suite"
#define kAILayerSuiteVersion 11

typedef struct AILayerSuite {
  void* reserved;
} AILayerSuite;

#ifdef __cplusplus
}
#endif

#endif
