// A module for the tests of the module loader.
extern "C" __attribute__((visibility("default"))) int orvelTestAnswer()
{
    return 42;
}
