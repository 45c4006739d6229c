/*
 * Hands the whole run to RunCompletenessTable; returning from it gives exit status zero.
 */
#include "run.h"

int main() { tirval::RunCompletenessTable(); }
