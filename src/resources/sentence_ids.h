// The status line's whole sentences, each with its numbers in it and a
// form for one and one for more: each verb's progress and end, for one
// file or more and one item or more (folders among them), and the joins of
// a report's parts. Included by resource_ids.h; plain #defines, since the
// resource compiler reads this file too.
#pragma once

#define IDS_PROGRESS_FILE_0 3860
#define IDS_PROGRESS_FILE_1 3861
#define IDS_PROGRESS_FILE_2 3862
#define IDS_PROGRESS_FILE_3 3863
#define IDS_PROGRESS_ITEMS_0 3864
#define IDS_PROGRESS_ITEMS_1 3865
#define IDS_PROGRESS_ITEMS_2 3866
#define IDS_PROGRESS_ITEMS_3 3867
#define IDS_PROGRESS_ITEM_0 3868
#define IDS_PROGRESS_ITEM_1 3869
#define IDS_PROGRESS_ITEM_2 3870
#define IDS_PROGRESS_ITEM_3 3871
#define IDS_DONE_FILE_0 3872
#define IDS_DONE_FILE_1 3873
#define IDS_DONE_FILE_2 3874
#define IDS_DONE_FILE_3 3875
#define IDS_DONE_ITEMS_0 3876
#define IDS_DONE_ITEMS_1 3877
#define IDS_DONE_ITEMS_2 3878
#define IDS_DONE_ITEMS_3 3879
#define IDS_DONE_ITEM_0 3880
#define IDS_DONE_ITEM_1 3881
#define IDS_DONE_ITEM_2 3882
#define IDS_DONE_ITEM_3 3883
#define IDS_REPORT_JOIN 3884
#define IDS_WALK_PLAYING_ONE 3885
#define IDS_WALK_ENQUEUED_ONE 3886
#define IDS_WALK_JOIN 3887
#define IDS_LIST_OR 3888
#define IDS_LIST_AND 3889
