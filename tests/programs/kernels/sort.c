/* Insertion sort and quicksort of a permutation. */
#include "check.h"

/* Runs two in-place sorts through a function pointer on the same data, refilled before each. */
#define LENGTH 128

int data[LENGTH];

void insertion_sort(int *a, int n)
{
    int i, j;
    for (i = 1; i < n; i++) {
        int value = a[i];
        for (j = i; j > 0 && a[j - 1] > value; j--)
            a[j] = a[j - 1];
        a[j] = value;
    }
}

void quicksort(int *a, int n)
{
    int pivot, i = 0, j = n - 1;
    if (n < 2)
        return;
    pivot = a[n >> 1];
    /* Equal elements are swapped too, so both scans stop at the pivot's value and stay inside the
       array. */
    while (i <= j) {
        while (a[i] < pivot)
            i++;
        while (a[j] > pivot)
            j--;
        if (i <= j) {
            int t = a[i];
            a[i++] = a[j];
            a[j--] = t;
        }
    }
    /* Here j < i, and an element between them equals the pivot and is already in place. */
    quicksort(a, j + 1);
    quicksort(a + i, n - i);
}

static int sorts(void (*sort)(int *, int))
{
    int i;
    /* 37 is odd, so each value from 0 to 127 occurs once. */
    for (i = 0; i < LENGTH; i++)
        data[i] = (i * 37 + 11) & (LENGTH - 1);
    sort(data, LENGTH);
    for (i = 0; i < LENGTH; i++)
        CHECK(data[i] == i);
    return 0;
}

int main(void)
{
    RUN(sorts(insertion_sort));
    return sorts(quicksort);
}
