// The merged node searches of a command that places many nodes, through a coincidence
// grid of the node table's places instead of a scan of the table, with the same result.
#pragma once

// While one lasts, the model tables' merged searches go through the grid. The nodes must
// not move while it lasts (refreshNodeMergeGrid after they did); added ones are taken in.
struct NodeMergeGridScope {
    NodeMergeGridScope();
    ~NodeMergeGridScope();
    NodeMergeGridScope(const NodeMergeGridScope&) = delete;
    NodeMergeGridScope& operator=(const NodeMergeGridScope&) = delete;
    struct NodeMergeLookup* previous;
};
// Starts the grid of the scope standing again from the table as it is now.
void refreshNodeMergeGrid();
