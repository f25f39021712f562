// Control ids of the test Skinpack (tests/gadgetry): read by CGadgetry at run time.
#pragma once

// Numbers the layout's entries from 2001 to 2023 without gaps, in decimal, hexadecimal and
// parenthesised spellings, so whatever reads this text has to accept all three. The text control
// tests look up 2018 and 2019 as plain numbers, so renumbering those two here breaks them.
#define IDC_TEST_BTN_OK                 2001
#define IDC_TEST_BTN_DISABLED           2002
#define IDC_TEST_CHECK                  2003
#define IDC_TEST_RADIO_A                2004
#define IDC_TEST_RADIO_B                2005
#define IDC_TEST_RADIO_OTHER            2006
#define IDC_TEST_STATIC                 2007
#define IDC_TEST_EDIT                   2008
#define IDC_TEST_COMBO                  2009
#define IDC_TEST_SCROLLBAR              2010
#define IDC_TEST_PICTURE                0x07DB  // 2011
#define IDC_TEST_HIDDEN_BTN             (2012)
#define IDC_TEST_AREA                   2013
#define IDS_TEST_LABEL                  2014
#define IDC_TEST_SLIDER                 2015
#define IDC_TEST_OUTSIDE                2016
#define IDC_TEST_COMBO_EDIT             2017
#define IDC_TEST_SPIN                   2018
#define IDC_TEST_RICH                   2019
