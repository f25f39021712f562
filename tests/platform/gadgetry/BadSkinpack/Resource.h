// A Skinpack whose layout names a control this header lacks: the id check must refuse it.
#define IDC_DEFINED_BUTTON              1001
// #define IDC_NOT_DEFINED              1002
