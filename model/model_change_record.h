// One undoable model change made by a command that edits the tables in place (the
// curve clean-up before the region tool): the point, curve and node tables before and
// after, the bytes it rewrote in records and arrays, and the records it took out of the
// model, kept until the change is forgotten so that Undo and Redo can exchange the two
// states.
#pragma once

#include <cstddef>
#include <cstdint>

struct BoundarySet;
struct Curve;
struct ModelPoint;
struct Node;

// Forgets the last change, then starts recording a new one.
void beginModelChangeRecord();
// The same for a step that may change nothing: then the change before it stays the one
// Undo and Redo take, as if the step had not been recorded.
void beginModelChangeRecordKeepingLast();
bool isRecordingModelChange();
// While recording: the bytes at address are remembered before the caller rewrites them.
void recordBytesBefore(void* address, size_t size);
template <typename T>
void setRecorded(T& slot, T value) {
    if (slot == value) return;
    if (isRecordingModelChange()) recordBytesBefore(&slot, sizeof slot);
    slot = value;
}
// Entry index leaves the first count entries of list, later ones moving up; while
// recording, the entries and the count are remembered first. The array itself stays, so
// Undo writes into memory that is still the list's.
template <typename T, typename C>
void removeListEntryRecorded(T* list, C& count, int32_t index) {
    if (isRecordingModelChange()) {
        recordBytesBefore(list, sizeof(T) * (size_t)count);
        recordBytesBefore(&count, sizeof count);
    }
    for (int32_t k = index; k + 1 < (int32_t)count; ++k) list[k] = list[k + 1];
    --count;
}
// Entries naming from name to instead; where to is null or listed already, the entry
// leaves the list.
template <typename T, typename C>
void redirectListEntries(T* list, C& count, const void* from, T to) {
    for (int32_t i = (int32_t)count - 1; list && i >= 0; --i) {
        if (list[i] != from) continue;
        bool listed = false;
        for (int32_t k = 0; to && k < (int32_t)count && !listed; ++k) listed = list[k] == to;
        if (to && !listed) setRecorded(list[i], to);
        else removeListEntryRecorded(list, count, i);
    }
}
// While recording, a record that left the model is kept for Undo and true is returned;
// otherwise false and the caller frees it. A curve is a whole chain out of the curve
// table, a segment one record out of a chain.
bool keepRemovedPoint(ModelPoint* point);
bool keepRemovedNode(Node* node);
bool keepRemovedCurve(Curve* curve);
bool keepRemovedSegment(Curve* segment);
// While recording: a boundary set the change took out of the table is kept for Undo and
// freed with the change when the state left behind does not hold it.
void keepRemovedBoundarySet(BoundarySet* set);
// While recording: a boundary set the change appended, right behind the sets live before.
// Undo parks it behind the count; Redo is offered only while it still stands there.
void keepAppendedBoundarySet(BoundarySet* set);
// While recording: the division of a curve segment (its seed points, node list and line
// elements) is about to be replaced. The arrays are kept for Undo and the fields recorded
// and emptied; false when not recording, and the caller frees them. What the state left
// behind no longer holds is freed when the change is forgotten.
bool keepReplacedDivision(Curve* segment);
// The array in slot (a list of pointers outside the tables) gives way to fresh. While
// recording, the old array is kept for Undo and the one the state left behind no longer
// holds is freed with the change; otherwise the old one is freed at once.
void replaceArrayRecorded(void** slot, void* fresh);
// The change did something Undo cannot take back: it ends as a plain edit.
void markModelChangeNotUndoable();
// Ends the recording; true when the change can be undone.
bool endModelChangeRecord();
// Undo and Redo of the change, only while the tables are as it left them (or as Undo
// left them); false otherwise.
bool canUndoModelChange();
bool canRedoModelChange();
bool undoModelChange();
bool redoModelChange();
// Frees the records the current state no longer holds and drops the change.
void forgetModelChange();
// A change taken back is dropped when a new step is made: it can no longer be made again.
void forgetUndoneModelChange();
// The order of the steps Edit > Undo and Redo may take: each step made, undone or redone
// takes the next stamp, so that Undo takes the newest and Redo the one undone last.
uint32_t takeEditStepStamp();
// The stamp of the change's last recording, Undo or Redo, and of its recording alone.
uint32_t modelChangeStamp();
uint32_t modelChangeRecordedStamp();
// A record of the model (a point, node, curve segment or mesh) is about to be freed
// outside a recording: when the change names it or may write into it, the change is
// dropped first. Records made after the change are freed without dropping it. Null
// stands for any record.
void forgetModelChangeBeforeFreeing(const void* record = nullptr);
