// Band edges of the backward volume wave.
#pragma once
#include "types.h"

struct spectrum {
    double omin, omax;
};

double M1(double o, double a, double h);
double M2(double o, double a, double h);
double F(double o, double a, double p, double h);
spectrum spectr(data_struct data);
