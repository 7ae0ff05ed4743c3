/* Stands for a libfsengine.so of another version: it has OpenVolume and nothing else. */
__attribute__((visibility("default"))) void OpenVolume(void) {}
