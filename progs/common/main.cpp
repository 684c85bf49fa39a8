// The fixed program flow shared by the three solvers.
#include "types.h"

int main(int argc, char** argv) {
    data_struct data = init_data(argc, argv);
    data = calc(data);
    save(data);
    del(data);
    return 0;
}
