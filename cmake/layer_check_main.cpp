// The entry point of a layer's check program: the program is only linked, never
// run, to show that the layer's objects need nothing from a layer above it.
int main() { return 0; }
