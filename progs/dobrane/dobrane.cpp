// Placeholder: the unit converter is being written.
int main() { return 0; }
