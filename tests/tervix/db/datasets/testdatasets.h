// Record datasets over real record structs, built the way the program's datasets are, and a
// temporary folder holding a parameter database made through the engine.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>

#include "tervix/db/datasets/reccds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/engine/rdmsession.h"
#include "tervix/db/records/records.h"

namespace dstest {

// Member-to-field declarations inside a dataset over struct R.
#define DS_INT(m) stored(NewIntegerField(#m, 0, this), offsetof(R, m), 0)
// Like its neighbours, this works only in the constructor of a class that names its struct R and
// inherits stored(). The member's name becomes the field's name, so renaming a member renames the
// field.
#define DS_DATE(m) stored(NewDateTimeField(#m, 0, this), offsetof(R, m), 0)
#define DS_SHORT(m) stored(NewSmallintField(#m, 0, this), offsetof(R, m), 0)
#define DS_DOUBLE(m) stored(NewFloatField(#m, 0, this), offsetof(R, m), 0)
// The same field type as DS_DOUBLE; the size 4 is what marks the member as a 4-byte float.
#define DS_FLOAT(m) stored(NewFloatField(#m, 0, this), offsetof(R, m), 4)
#define DS_FLAG(m) stored(NewBooleanField(#m, 0, this), offsetof(R, m), 0)
#define DS_BYTE(m) stored(NewByteField(#m, 0, this), offsetof(R, m), 0)
// The factory gets the member's full size including the closing zero, so a 21-byte text gives a
// field of Size 20.
#define DS_TEXT(m) stored(NewStringField(#m, sizeof(R::m), this), offsetof(R, m), sizeof(R::m))
#define DS_BYTES(m) stored(NewBytesField(#m, sizeof(R::m), this), offsetof(R, m), sizeof(R::m))

template <class Rec, int Type>
class TestCDS : public TStructCDS<Rec, Type> {
public:
    using TStructCDS<Rec, Type>::TStructCDS;
    // Counts the fields really created, so the answer can't drift from the list in a subclass
    // constructor. this-> is needed because the base class depends on the template parameters.
    int fieldCount() const override { return this->FieldCount(); }

protected:
    // Expects a field the factory has already attached to the dataset, as its Index() is taken for
    // the position. The order of the macro lines is therefore the field order. The label is made
    // from the name: afatipusnev gets L_afatipusnev.
    void stored(TField* f, size_t offset, size_t size) {
        this->addField(f, static_cast<int>(offset), static_cast<int>(size), f->Index(), "L_" + f->FieldName);
    }
};

// The VAT types of the parameter database, keyed by afatipuskod.
class TAfatipusCDS : public TestCDS<afatipus_rec, 10008> {
public:
    using R = afatipus_rec;
    explicit TAfatipusCDS(TComponent* owner, int recordType = kRecordType) : TestCDS(owner, recordType) {
        DS_INT(rogzitette);
        DS_DATE(rogzitesdatum);
        DS_INT(rogzitesido);
        DS_INT(modositotta);
        DS_DATE(modositasdatum);
        DS_INT(modositasido);
        DS_INT(afatipuskod);
        DS_TEXT(afatipusnev);
        DS_TEXT(fkvszamla);
        DS_SHORT(fajta);
        // Primary and unique over the one field; defining it doesn't select it, which the next
        // line does.
        NewIndexDef("afatipuskod", "afatipuskod", true, true, false, this);
        SetIndexName("afatipuskod");
    }
};

// The invoice header: texts, longs, shorts, dates, doubles and 4-byte floats.
class TSzamlafejCDS : public TestCDS<szamlafej_rec, 10016> {
public:
    using R = szamlafej_rec;
    explicit TSzamlafejCDS(TComponent* owner, int recordType = kRecordType) : TestCDS(owner, recordType) {
        DS_INT(rogzitette);
        DS_DATE(rogzitesdatum);
        DS_INT(rogzitesido);
        DS_INT(modositotta);
        DS_DATE(modositasdatum);
        DS_INT(modositasido);
        DS_INT(allomanyjelleg);
        DS_INT(allomanykod);
        DS_INT(tetelszam);
        DS_TEXT(szamlaszam);
        DS_TEXT(vevokod);
        DS_TEXT(vevonev);
        DS_TEXT(iranyitoszam);
        DS_TEXT(varos);
        DS_TEXT(kerulet);
        DS_TEXT(utca);
        DS_TEXT(kozttipus);
        DS_TEXT(hazszam);
        DS_TEXT(epulet);
        DS_TEXT(lepcsohaz);
        DS_TEXT(emelet);
        DS_TEXT(ajto);
        DS_TEXT(orszag);
        DS_INT(fizmodkod);
        DS_DATE(teljesites);
        DS_DATE(kelt);
        DS_DATE(hatarido);
        DS_TEXT(mnbkod);
        DS_DOUBLE(arfolyam);
        DS_DOUBLE(ertek);
        // A 4-byte member right after the doubles arfolyam and ertek: the macro has to follow the
        // member's width in the struct.
        DS_FLOAT(arszorzo);
        DS_INT(arformakod);
        DS_TEXT(partnerkod);
        DS_TEXT(partnernev);
        DS_SHORT(nyomtatva);
        DS_INT(nyomtatasmodkod);
        DS_SHORT(sztornirozva);
        DS_INT(stornosorszam);
        DS_SHORT(gyujtoperiodus);
        DS_INT(gyujtvesorszam);
        DS_TEXT(ismallomanynev);
        DS_SHORT(ismetles);
        DS_INT(ismtetelszam);
        DS_FLOAT(afakulcs1);
        DS_FLOAT(afakulcs2);
        DS_FLOAT(afakulcs3);
    }
};

// The item: texts, 4-byte floats, one-byte numbers and a one-byte flag.
class TArutorzsCDS : public TestCDS<arutorzs_rec, 10002> {
public:
    using R = arutorzs_rec;
    explicit TArutorzsCDS(TComponent* owner, int recordType = kRecordType) : TestCDS(owner, recordType) {
        DS_INT(rogzitette);
        DS_DATE(rogzitesdatum);
        DS_INT(rogzitesido);
        DS_INT(modositotta);
        DS_DATE(modositasdatum);
        DS_INT(modositasido);
        DS_TEXT(cikkszam);
        DS_INT(cikkcsoport);
        DS_TEXT(nev);
        DS_TEXT(idegennev);
        DS_TEXT(itj);
        DS_TEXT(mennyegyseg);
        DS_FLOAT(afakulcs);
        DS_FLOAT(termekado);
        DS_FLOAT(kozvkoltseg);
        DS_FLOAT(koltsegszorzo);
        DS_INT(fkvtipus);
        // These three one-byte members keep their numeric value, while ketegyseges below is shown
        // as a Boolean.
        DS_BYTE(termek);
        DS_BYTE(egyediazonosito);
        DS_BYTE(specialis);
        DS_FLAG(ketegyseges);
        DS_TEXT(mennyegyseg2);
        DS_FLOAT(szamlalo);
        DS_FLOAT(nevezo);
    }
};

// The head of a ledger-account description (owner of its text segments).
class TFkvszlaleirasfejCDS : public TestCDS<fkvszlaleirasfej_rec, 10015> {
public:
    using R = fkvszlaleirasfej_rec;
    // blank1 and blank2 get fields too, so their contents travel through a row like the rest.
    explicit TFkvszlaleirasfejCDS(TComponent* owner, int recordType = kRecordType) : TestCDS(owner, recordType) {
        DS_TEXT(fkvszamlaszam);
        DS_INT(blank1);
        DS_TEXT(blank2);
    }
};

// A temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char templ[] = "/tmp/tervix-recds-XXXXXX";
        const char* made = mkdtemp(templ);
        // On failure the path is empty, which SetUp below checks before it uses the folder.
        path_ = made ? made : "";
    }
    ~TempFolder() {
        // With an error code remove_all reports failure without throwing, which a destructor must
        // not do. An empty path is skipped, so a folder that was not made leads to no removal.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The parameter database, created empty in a temporary folder from the shipped schema and
// opened in a session of its own.
class ParamDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.path().empty());
        // The schema has to be in the folder before openDb is called on the same base path.
        // copy_file throws if it fails, and the test then fails here.
        std::filesystem::copy_file(std::string(TERVIX_SOURCE_DIR) + "/data/cat/dbd/param.dbd",
                                   folder.path() + "/param.dbd");
        // This setting is global, not part of the session, so TearDown has to reset it or it would
        // go on naming a folder that is gone.
        RDMErrorLogPath() = (folder.path() + "/rdmerr.log").c_str();
        session.taskFilePath = (folder.path() + "/vista.taf").c_str();
        ASSERT_TRUE(session.open()) << session.lastError.message.c_str();
        db = session.openDb((folder.path() + "/param").c_str(), "param", true);
        ASSERT_NE(db, nullptr) << session.getStatus();
    }
    // Runs even after a failed assertion in SetUp, so db may still be null. The database is closed
    // before the session it was opened in.
    void TearDown() override {
        if (db) session.closeDb(db);
        session.close();
        RDMErrorLogPath() = AnsiString();
    }

    // Declared first and so destroyed last: the files still exist while the session is being
    // destroyed.
    TempFolder folder;
    RDMSession session;
    RDMDb* db = nullptr;
};

// Copies at most size - 1 characters, so the text always ends in a zero: a 21-byte member takes
// 20. The size must be at least 1, since size - 1 would wrap round at 0.
inline void SetText(char* member, size_t size, const char* text) {
    std::memset(member, 0, size);
    std::memcpy(member, text, strnlen(text, size - 1));
}
// The leading :: lets the macro work in any namespace, without a using directive.
#define DS_SET_TEXT(rec, member, text) ::dstest::SetText((rec).member, sizeof((rec).member), text)

}  // namespace dstest
