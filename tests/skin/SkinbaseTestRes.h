// Resources of the skinned-base tests.
#pragma once

#define IDD_SKINBASE_DIALOG 9101
