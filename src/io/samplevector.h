#ifndef VARNEL_SAMPLEVECTOR_H
#define VARNEL_SAMPLEVECTOR_H

#include <QMetaType>
#include <QtGlobal>

#include <initializer_list>

// One byte per sample, read as unsigned 0..255. The main window owns the one
// vector of a session; the view only reads it through a pointer.
//
// Unlike QVector, growing it writes nothing: large blocks come straight from
// the system as untouched zero pages (with huge pages where Linux offers
// them), so a load pays for each page once, when the reader fills it, and
// not a second time for a zero fill first.
class SampleVector
{
public:
    using value_type = quint8;
    using iterator = quint8 *;
    using const_iterator = const quint8 *;

    SampleVector() = default;
    explicit SampleVector(int size, quint8 value = 0);
    SampleVector(std::initializer_list<quint8> values);
    SampleVector(const SampleVector &other);
    SampleVector(SampleVector &&other) noexcept;
    SampleVector &operator=(const SampleVector &other);
    SampleVector &operator=(SampleVector &&other) noexcept;
    ~SampleVector();

    int size() const { return length; }
    int count() const { return length; }
    bool isEmpty() const { return length == 0; }
    int capacity() const { return reserved; }

    quint8 *data() { return block; }
    const quint8 *data() const { return block; }
    const quint8 *constData() const { return block; }
    quint8 at(int i) const { return block[i]; }
    quint8 &operator[](int i) { return block[i]; }
    quint8 operator[](int i) const { return block[i]; }

    iterator begin() { return block; }
    iterator end() { return block + length; }
    const_iterator begin() const { return block; }
    const_iterator end() const { return block + length; }
    const_iterator cbegin() const { return block; }
    const_iterator cend() const { return block + length; }

    // New elements are 0, as with QVector. Throws std::bad_alloc.
    void resize(int size);
    // Size 0; the memory stays for the next fill.
    void clear() { length = 0; }
    // Gives the memory back when the vector is empty.
    void squeeze();

    // Makes room for `size` elements whose contents are whatever the memory
    // holds (zero for fresh memory) and sets the size to 0; the caller writes
    // them and then calls setFilled. A block more than twice the size asked
    // for is given back first. Throws std::bad_alloc.
    void prepareFill(int size);
    // The first `size` elements (at most the capacity) have been written;
    // whole pages of the block past them are given back to the system.
    void setFilled(int size);

    SampleVector mid(int position, int count = -1) const;

    // Blocks larger than `bytes` fail as if the system had refused them
    // (negative: no limit), so tests can walk the out-of-memory path.
    static void setAllocationLimit(qint64 bytes);

    friend bool operator==(const SampleVector &a, const SampleVector &b);
    friend bool operator!=(const SampleVector &a, const SampleVector &b) { return !(a == b); }

private:
    void allocate(int size);
    void release();

    quint8 *block = nullptr;
    int length = 0;
    int reserved = 0;
    int dirtyEnd = 0; // from here on the block is still zero as it came
    bool mapped = false;
};

Q_DECLARE_METATYPE(SampleVector)

#endif // VARNEL_SAMPLEVECTOR_H
